#pragma once
// A playlist (a row of ploxa_media_playlist); its children are its files that exist on disk.
#include "items/ploxacustommediafolder.h"

class TPloxaMediaPlayList : public TPloxaCustomMediaFolder
{
public:
    TPloxaMediaPlayList() : TPloxaCustomMediaFolder(EItemKind::MediaPlayList) {}

    // The playlist's files that exist on disk; missing ones are skipped, their links stay.
    int LoadChildren(int mode) override;
    void LoadFromRow(const TRowSet& row) override;
};
