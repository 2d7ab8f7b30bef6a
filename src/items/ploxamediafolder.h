#pragma once
// A library folder (a row of ploxa_media_folder). Folders with parent 0 are roots added by
// the user; every other folder names its parent and hangs below it once LinkFolders ran.
// "Recent" is a folder with id -5 whose path is the translated "Recent".
#include "items/ploxacustommediafolder.h"

class TPloxaMediaFolder : public TPloxaCustomMediaFolder
{
public:
    TPloxaMediaFolder() : TPloxaCustomMediaFolder(EItemKind::MediaFolder) {}

    // The last component of FolderPath.
    QString GetDisplayName() const override;
    // The folder's files that exist on disk, through MediaFileList; the rows of files that
    // vanished are deleted. Whatever the mode.
    int LoadChildren(int mode) override;
    void LoadFromRow(const TRowSet& row) override;

    // The last component of a folder path ("/" and "\" both separate; a trailing one is
    // ignored).
    static QString LastPathComponent(const QString& path);

    QString FolderPath;
    int ParentId = 0;
    bool Linked = false;
};
