#pragma once
// An audio file of the library (a row of ploxa_media_file). Loading it attaches it to the
// year, artist and genre view nodes of its tags (BuildViews).
#include "items/ploxamediaitem.h"

#include <atomic>

class TPloxaCustomMediaFolder;
class TPloxaMediaFolder;

class TPloxaMediaFile : public TPloxaMediaItem
{
public:
    TPloxaMediaFile() : TPloxaMediaItem(EItemKind::MediaFile) {}

    // "title - album (year)  / artist", the parts present, trimmed.
    QString GetCaption() const override;
    // The title, or the file name without extension.
    QString GetDisplayName() const override;
    // The columns, then BuildViews.
    void LoadFromRow(const TRowSet& row) override;

    // Attaches the file to the view nodes of its Year, Artist, Album and Genre, creating the
    // nodes that are missing. Serialised across threads by ItemRegistry->ViewsLock(). The file
    // must already have left the nodes of its old values.
    void BuildViews();

    TPloxaMediaFolder* Folder() const;
    // CacheFolder + MD5 of "album - artist" + its extension; empty unless both are set.
    QString CoverPath() const;
    bool HasCover() const;
    void SetCoverSearchDate(double date);
    void SetLyricsSearchDate(double date);

    int FolderId = 0;
    double CoverSearchDate = 0;
    QString Lyrics;
    double LyricsSearchDate = 0;
    TPloxaCustomMediaFolder* YearNode = nullptr;
    TPloxaCustomMediaFolder* YearArtistNode = nullptr;
    TPloxaCustomMediaFolder* YearAlbumNode = nullptr;
    TPloxaCustomMediaFolder* ArtistNode = nullptr;
    TPloxaCustomMediaFolder* ArtistAlbumNode = nullptr;
    TPloxaCustomMediaFolder* GenreNode = nullptr;
    TPloxaCustomMediaFolder* GenreArtistNode = nullptr;
    TPloxaCustomMediaFolder* GenreAlbumNode = nullptr;
    std::atomic<bool> CoverSearchRunning{false};
    std::atomic<bool> LyricsSearchRunning{false};
};
