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
    return qEnvironmentVariable("PLOXA_HOME");
}

// library.db marks the shipped files: the program cannot start without its station catalogue.
bool HoldsShippedFiles(const QString& folder)
{
    return QFileInfo::exists(folder + QStringLiteral("library.db"));
}

TProgramFolder CurrentProgramFolder()
{
    const QString given = qEnvironmentVariable("PLOXA_PROGRAM_DIR");
    if (!given.isEmpty())
        return {WithTrailingSlash(QDir::cleanPath(given)), EProgramLayout::Portable};
    // Without an application object there is no executable path; tools run from their folder.
    return LocateProgramFolder(QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                            : QDir::currentPath());
}
} // namespace

QString WithTrailingSlash(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

TProgramFolder LocateProgramFolder(const QString& executableFolder)
{
    const QString beside = WithTrailingSlash(QDir::cleanPath(executableFolder));
    if (HoldsShippedFiles(beside))
        return {beside, EProgramLayout::Portable};
    const QString installed =
        WithTrailingSlash(QDir::cleanPath(beside + QStringLiteral(PLOXA_INSTALLED_DATA_FROM_BIN)));
    if (HoldsShippedFiles(installed))
        return {installed, EProgramLayout::Installed};
    return {beside, EProgramLayout::Portable};
}

QString DefaultHomeFolder(const TProgramFolder& program)
{
    if (program.Layout == EProgramLayout::Portable) {
        const QFileInfo info(program.Path);
        if (info.isDir() && info.isWritable())
            return program.Path;
    }
    return WithTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
           QStringLiteral("ploxa/");
}

QString ProgramFolder()
{
    return CurrentProgramFolder().Path;
}

void SetHomeFolderOverride(const QString& folder)
{
    QMutexLocker lock(&overrideLock);
    homeOverride = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

QString HomeFolder()
{
    QString home = ExplicitHome();
    if (home.isEmpty())
        home = DefaultHomeFolder(CurrentProgramFolder());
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
