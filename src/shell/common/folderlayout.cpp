/*
 * Resolves the folders of a run and makes sure they exist. EnsureFolder tries the configured path
 * first, then the default, and raises an error when neither can be created.
 */
#include "shell/common/folderlayout.h"

#include "storage/datamanager.h"
#include "util/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {
bool MakeFolder(const QString& path)
{
    // An empty path fails. The path must be a directory after mkpath, and mkpath also succeeds for
    // one that already exists.
    return !path.isEmpty() && QDir().mkpath(path) && QFileInfo(path).isDir();
}
} // namespace

QString EnsureFolder(const QString& configured, const QString& fallback)
{
    // A trailing slash is added to the configured path only. The fallback is used as given, so
    // callers pass it ending with "/".
    const QString wanted = configured.isEmpty() ? fallback : WithTrailingSlash(configured);
    if (MakeFolder(wanted))
        return wanted;
    if (MakeFolder(fallback))
        return fallback;
    throw std::runtime_error(QStringLiteral("Cannot create folder %1").arg(fallback).toStdString());
}

TFolderLayout ComputeFolderLayout(TDataManager& db)
{
    TFolderLayout layout;
    layout.TempFolder = ::TempFolder();
    // The temporary folder's creation result is not checked.
    QDir().mkpath(layout.TempFolder);
    const QString home = HomeFolder();
    layout.MediaFolder = EnsureFolder(db.GetConfigStr(QStringLiteral("media_content_folder")),
                                      home + QStringLiteral("mediacache/"));
    layout.CacheFolder =
        EnsureFolder(db.GetConfigStr(QStringLiteral("cache_folder")), home + QStringLiteral("imagecache/"));
    // The resources folder is shipped with the program, so it is neither created nor checked.
    layout.ResourcesFolder = ProgramFolder() + QStringLiteral("resources/");
    return layout;
}

void DeleteFilesIn(const QString& folder)
{
    // An empty path is skipped, because QDir of an empty string means the current directory.
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    // Hidden and system files are included; QDir::Files leaves out sub-folders.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : files)
        QFile::remove(dir.filePath(name));
}
