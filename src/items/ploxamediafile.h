#pragma once
// An audio file of the library (a row of ploxa_media_file). Loading it attaches it to the
// year, artist and genre view nodes of its tags (BuildViews).
#include "items/ploxamediaitem.h"

#include <array>
#include <atomic>

class TPloxaCustomMediaFolder;
class TPloxaMediaFolder;

// The columns of a media file row, found by name once for every row of a query. Raises when
// one is missing.
struct TMediaFileRowColumns
{
    explicit TMediaFileRowColumns(const TRowSet& row);
    int Id;
    int Name;
    int Title;
    int Artist;
    int Album;
    int Year;
    int Comment;
    int Track;
    int Genre;
    int Folder;
    int CoverSearchDate;
    int Lyrics;
    int LyricsSearchDate;
};

// The tags that choose a file's view nodes, as the file keeps them (Year only when 4
// characters long).
struct TMediaFileTags
{
    static TMediaFileTags Read(const TRowSet& row, const TMediaFileRowColumns& columns);
    QString Artist;
    QString Album;
    QString Year;
    int Genre = 0;
};

// The view nodes that list a file, as TPloxaMediaFile keeps them.
struct TMediaViewNodes
{
    TPloxaCustomMediaFolder* Year = nullptr;
    TPloxaCustomMediaFolder* YearArtist = nullptr;
    TPloxaCustomMediaFolder* YearAlbum = nullptr;
    TPloxaCustomMediaFolder* Artist = nullptr;
    TPloxaCustomMediaFolder* ArtistAlbum = nullptr;
    TPloxaCustomMediaFolder* Genre = nullptr;
    TPloxaCustomMediaFolder* GenreArtist = nullptr;
    TPloxaCustomMediaFolder* GenreAlbum = nullptr;
    std::array<TPloxaCustomMediaFolder*, 8> All() const
    {
        return {Year, YearArtist, YearAlbum, Artist, ArtistAlbum, Genre, GenreArtist, GenreAlbum};
    }
};

class TPloxaMediaFile : public TPloxaMediaItem
{
public:
    TPloxaMediaFile() : TPloxaMediaItem(EItemKind::MediaFile) {}
    explicit TPloxaMediaFile(TJoinAllItemsLater later) : TPloxaMediaItem(EItemKind::MediaFile, later) {}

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
    // The view nodes of these tags, found or created (nodes of empty tags stay null). The
    // caller holds ItemRegistry->ViewsLock() until the files joined them.
    static TMediaViewNodes FindOrCreateViewNodes(const TMediaFileTags& tags);
    void SetViewNodes(const TMediaViewNodes& nodes);

    // LoadFromRow without the views: the columns by index, the file name and tags as read
    // already.
    void LoadColumns(const TRowSet& row, const TMediaFileRowColumns& columns, const QString& fileName,
                     const TMediaFileTags& tags);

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
