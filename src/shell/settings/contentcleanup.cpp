/*
 * Decides by whole-day age which files a clean-up choice takes, and deletes the plain, hidden and
 * system files listed in a folder, counting only the removals that succeed.
 */
#include "shell/settings/contentcleanup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Year and Week compare strictly, so their cut-offs are 365 and 7 days; a 6-day-old file is taken
// only by All.
bool ContentIsOldEnough(int ageDays, EContentAge age)
{
    switch (age) {
    case EContentAge::All:
        return true;
    case EContentAge::Year:
        return ageDays > 364;
    case EContentAge::ThreeMonths:
        return ageDays >= 90;
    case EContentAge::Month:
        return ageDays >= 30;
    case EContentAge::Week:
        return ageDays > 6;
    }
    // Reached only for a value outside the enumerators, which deletes nothing.
    return false;
}

int DeleteContentOlderThan(const QString& folder, EContentAge age, const QDateTime& now)
{
    if (folder.trimmed().isEmpty())
        return 0;
    int deleted = 0;
    const QFileInfoList files =
        QDir(folder.trimmed()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files) {
        const QDateTime modified = file.lastModified();
        if (!modified.isValid())
            continue;
        // Division truncates: a file modified 29 days 23 hours before now gives 29 and misses
        // Month; a future time gives 0 or less, which only All takes.
        const int ageDays = int(modified.secsTo(now) / 86400);
        if (ContentIsOldEnough(ageDays, age) && QFile::remove(file.absoluteFilePath()))
            ++deleted;
    }
    return deleted;
}

int ClearFolderFiles(const QString& folder)
{
    if (folder.trimmed().isEmpty())
        return 0;
    int deleted = 0;
    for (const QFileInfo& file :
         QDir(folder.trimmed()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (QFile::remove(file.absoluteFilePath()))
            ++deleted;
    return deleted;
}
