/*
 * Resolves the program's folders from environment variables, the executable's location and
 * standard paths. A mutex guards the in-process home override, so any thread may set or read it.
 * The explicit home, override first then PLOXA_HOME, decides both HomeFolder and where TempFolder
 * lives. Each call creates the folder it returns.
 */
#include "util/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace {
QMutex overrideLock;
QString homeOverride;

QString ExplicitHome()
{
    {
        QMutexLocker lock(&overrideLock);
        if (!homeOverride.isEmpty())
            return homeOverride;
    }
    // The lock is released before the environment is read; an empty override defers to PLOXA_HOME.
    return qEnvironmentVariable("PLOXA_HOME");
}
} // namespace

QString WithTrailingSlash(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString ProgramFolder()
{
    QString dir = qEnvironmentVariable("PLOXA_PROGRAM_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return WithTrailingSlash(QDir::cleanPath(dir));
}

void SetHomeFolderOverride(const QString& folder)
{
    QMutexLocker lock(&overrideLock);
    // Stored absolute, so a later working-directory change does not move the home.
    homeOverride = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

QString HomeFolder()
{
    QString home = ExplicitHome();
    if (home.isEmpty()) {
        const QString program = ProgramFolder();
        QFileInfo info(program);
        if (info.isDir() && info.isWritable())
            home = program;
        else
            home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                   QStringLiteral("/ploxa");
    }
    QDir().mkpath(home);
    return WithTrailingSlash(QDir::cleanPath(home));
}

QString TempFolder()
{
    QString folder;
    if (!ExplicitHome().isEmpty())
        folder = HomeFolder() + QStringLiteral("temp/");
    else
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                 QStringLiteral("/ploxa/temp/");
    QDir().mkpath(folder);
    return folder;
}
