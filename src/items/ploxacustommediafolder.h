#pragma once
// The nodes of the library's category list: media folders, playlists and the artist, album,
// year and genre view nodes built from the files' tags. Children holds the node's media
// files; SubFolders the nodes shown below it when it is expanded.
//
// View nodes live only in memory: BuildViews creates them while files load and
// PruneEmptyNodes destroys those left without files.
#include "items/ploxacustomitem.h"

#include <atomic>

class TPloxaCustomMediaFolder : public TPloxaCustomItem
{
public:
    explicit TPloxaCustomMediaFolder(EItemKind kind) : TPloxaCustomItem(kind) {}

    // Looked up by name for every file loaded (the view nodes below this one).
    TPloxaItemsList SubFolders{true, true};
    int Depth = 0;
    std::atomic<bool> Expanded{false};
    TPloxaCustomMediaFolder* Parent = nullptr;
};

class TPloxaMediaAlbum : public TPloxaCustomMediaFolder
{
public:
    TPloxaMediaAlbum() : TPloxaCustomMediaFolder(EItemKind::MediaAlbum) {}
};

class TPloxaMediaArtist : public TPloxaCustomMediaFolder
{
public:
    TPloxaMediaArtist() : TPloxaCustomMediaFolder(EItemKind::MediaArtist) {}
};

class TPloxaMediaYear : public TPloxaCustomMediaFolder
{
public:
    TPloxaMediaYear() : TPloxaCustomMediaFolder(EItemKind::MediaYear) {}
};

class TPloxaMediaGenre : public TPloxaCustomMediaFolder
{
public:
    TPloxaMediaGenre() : TPloxaCustomMediaFolder(EItemKind::MediaGenre) {}
};
