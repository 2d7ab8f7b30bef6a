#pragma once
// A library folder (a row of ploxa_media_folder). Folders with parent 0 are roots added by
// the user; every other folder names its parent and hangs below it once LinkFolders ran.
// "Recent" is a folder with id -5 whose path is the translated "Recent".
#include "items/ploxacustommediafolder.h"

#include <atomic>

class TPloxaMediaFolder : public TPloxaCustomMediaFolder
{
public:
    TPloxaMediaFolder() : TPloxaCustomMediaFolder(EItemKind::MediaFolder) {}

    // The last component of FolderPath.
    QString GetDisplayName() const override;
    // The folder's files that exist on disk, through MediaFileList; the rows of files that
    // vanished are deleted, but only while TreeIsPresent. Whatever the mode.
    int LoadChildren(int mode) override;
    void LoadFromRow(const TRowSet& row) override;

    // True when the root folder of this folder's tree (the folder the user added) exists and
    // holds entries. Otherwise the drive or share is likely just not there right now, and
    // nothing of the tree may be taken for deleted.
    bool TreeIsPresent() const;

    // The last component of a folder path ("/" and "\" both separate; a trailing one is
    // ignored).
    static QString LastPathComponent(const QString& path);

    QString FolderPath;
    int ParentId = 0;
    bool Linked = false;
    // Rows of vanished files deleted by LoadChildren so far.
    std::atomic<int> VanishedFilesRemoved{0};
};
