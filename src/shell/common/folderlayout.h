#pragma once
// The folders of a run: temporary downloads, downloaded media, cached images and the shipped
// resources. Paths end with "/". Computed at start and again after the settings window saved.
#include <QString>

class TDataManager;

struct TFolderLayout
{
    QString TempFolder;
    QString MediaFolder;
    QString CacheFolder;
    QString ResourcesFolder;
};

// Reads "media_content_folder" and "cache_folder"; a configured folder that cannot be
// created falls back to the default in the home folder ("mediacache/", "imagecache/").
// Raises std::runtime_error when even the default cannot be created.
TFolderLayout ComputeFolderLayout(TDataManager& db);

// The folder (with "/") when it exists or could be created, else the default (created);
// raises std::runtime_error when neither can be made.
QString EnsureFolder(const QString& configured, const QString& fallback);

// Deletes every file directly inside folder; sub-folders stay. Errors are ignored.
void DeleteFilesIn(const QString& folder);
