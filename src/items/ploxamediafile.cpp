/*
 * Loads a library audio file from a database row and hangs it under the year, artist and genre
 * view trees of the registry. LoadFromRow finds the column indexes, reads the tags, copies the
 * columns through LoadColumns and only then calls BuildViews, which needs Artist, Album, Year and
 * Genre already set. BuildViews takes the registry's views lock, finds or creates up to eight
 * nodes, stores them on the file and adds the file to the children of each one that exists. The
 * cover and lyrics search dates reach the ploxa_media_file row only when they change.
 */
#include "items/ploxamediafile.h"

#include "items/ploxacustommediafolder.h"
#include "items/ploxamediafolder.h"
#include "items/ploxaobjects.h"
#include "storage/datamanager.h"
#include "storage/rowset.h"
#include "util/cachefiles.h"

#include <QFileInfo>

namespace {
QString FileNameWithoutExtension(const QString& path)
{
    // completeBaseName drops the folder and only the last suffix: "/music/a.b.mp3" gives "a.b".
    return QFileInfo(path).completeBaseName();
}

// The node of the list with this name, or a new one of class TNode added to it.
template <class TNode>
TPloxaCustomMediaFolder* NodeNamed(TPloxaItemsList& list, const QString& name, int depth,
                                   TPloxaCustomMediaFolder* parent)
{
    // A node already in the list is returned whatever its class; TNode, depth and parent matter
    // only when a node is created.
    if (TPloxaCustomItem* found = list.FindByName(name))
        return static_cast<TPloxaCustomMediaFolder*>(found);
    auto* node = new TNode();
    node->Name = name;
    node->Depth = depth;
    node->Parent = parent;
    list.Add(node);
    return node;
}
} // namespace

QString TPloxaMediaFile::GetDisplayName() const
{
    // A file with an empty title shows as its file name, e.g. "/music/01 Intro.mp3" gives "01
    // Intro".
    return Name.isEmpty() ? FileNameWithoutExtension(FileName) : Name;
}

QString TPloxaMediaFile::GetCaption() const
{
    QString caption = GetDisplayName();
    if (!Album.isEmpty())
        caption += QStringLiteral(" - ") + Album;
    if (!Year.isEmpty())
        caption += QStringLiteral(" (") + Year + QStringLiteral(") ");
    if (!Artist.isEmpty())
        caption += QStringLiteral(" / ") + Artist;
    // With title "Song", album "Alb", year "1999" and artist "Art" this gives "Song - Alb (1999)
    // / Art"; without the artist, trimming removes the space after ")".
    return caption.trimmed();
}

TMediaFileRowColumns::TMediaFileRowColumns(const TRowSet& row)
    : Id(row.ColumnIndex("id")), Name(row.ColumnIndex("name")), Title(row.ColumnIndex("title")),
      Artist(row.ColumnIndex("artist_name")), Album(row.ColumnIndex("album_name")),
      Year(row.ColumnIndex("year_name")), Comment(row.ColumnIndex("comment")), Track(row.ColumnIndex("track")),
      Genre(row.ColumnIndex("genre_id")), Folder(row.ColumnIndex("folder_id")),
      CoverSearchDate(row.ColumnIndex("cover_image_last_search")), Lyrics(row.ColumnIndex("song_text")),
      LyricsSearchDate(row.ColumnIndex("song_text_last_search"))
{
}

TMediaFileTags TMediaFileTags::Read(const TRowSet& row, const TMediaFileRowColumns& columns)
{
    TMediaFileTags tags;
    tags.Artist = row.FieldStr(columns.Artist);
    tags.Album = row.FieldStr(columns.Album);
    QString year = row.FieldStr(columns.Year);
    // A year of any other length, such as "99" or "1999-2001", is dropped, so the file gets no
    // year nodes.
    if (year.size() == 4)
        tags.Year = std::move(year);
    tags.Genre = row.FieldInt(columns.Genre);
    return tags;
}

void TPloxaMediaFile::LoadFromRow(const TRowSet& row)
{
    // Indexes are looked up for this one row; callers reading many rows can build the columns once
    // and call LoadColumns for each row.
    const TMediaFileRowColumns columns(row);
    LoadColumns(row, columns, row.FieldStr(columns.Name), TMediaFileTags::Read(row, columns));
    BuildViews();
}

void TPloxaMediaFile::LoadColumns(const TRowSet& row, const TMediaFileRowColumns& columns,
                                  const QString& fileName, const TMediaFileTags& tags)
{
    // The base class loads first, so the fields set below replace anything it set. Name takes the
    // title column, while the name column supplies the file name.
    TPloxaMediaItem::LoadFromRow(row);
    FileName = fileName;
    Name = row.FieldStr(columns.Title);
    Artist = tags.Artist;
    Album = tags.Album;
    Year = tags.Year;
    Comment = row.FieldStr(columns.Comment);
    Track = row.FieldInt(columns.Track);
    Genre = tags.Genre;
    FolderId = row.FieldInt(columns.Folder);
    CoverSearchDate = row.FieldFloat(columns.CoverSearchDate);
    Lyrics = row.FieldStr(columns.Lyrics);
    LyricsSearchDate = row.FieldFloat(columns.LyricsSearchDate);
}

TMediaViewNodes TPloxaMediaFile::FindOrCreateViewNodes(const TMediaFileTags& tags)
{
    // Throws std::logic_error when no registry exists.
    TPloxaObjects& registry = RequireRegistry();
    TMediaViewNodes nodes;
    // Each level needs the one above it: an album without an artist gets no album node, and empty
    // tags leave their nodes null. Depths are 0, 1 and 2 from the top of each tree.
    if (!tags.Year.isEmpty()) {
        nodes.Year = NodeNamed<TPloxaMediaYear>(registry.YearList, tags.Year, 0, nullptr);
        if (!tags.Artist.isEmpty()) {
            nodes.YearArtist = NodeNamed<TPloxaMediaArtist>(nodes.Year->SubFolders, tags.Artist, 1, nodes.Year);
            if (!tags.Album.isEmpty())
                nodes.YearAlbum =
                    NodeNamed<TPloxaMediaAlbum>(nodes.YearArtist->SubFolders, tags.Album, 2, nodes.YearArtist);
        }
    }

    if (!tags.Artist.isEmpty()) {
        nodes.Artist = NodeNamed<TPloxaMediaArtist>(registry.ArtistList, tags.Artist, 0, nullptr);
        if (!tags.Album.isEmpty())
            nodes.ArtistAlbum = NodeNamed<TPloxaMediaAlbum>(nodes.Artist->SubFolders, tags.Album, 1, nodes.Artist);
    }

    // Every file gets a genre node, Genre 0 included; genres are matched by id, and a new one
    // takes its name from the data manager.
    nodes.Genre = static_cast<TPloxaCustomMediaFolder*>(registry.GenreList.FindById(tags.Genre));
    if (!nodes.Genre) {
        auto* genre = new TPloxaMediaGenre();
        genre->Id = tags.Genre;
        genre->Name = registry.DataManager().MediaGenreName(tags.Genre);
        registry.GenreList.Add(genre);
        nodes.Genre = genre;
    }
    if (!tags.Artist.isEmpty()) {
        nodes.GenreArtist = NodeNamed<TPloxaMediaArtist>(nodes.Genre->SubFolders, tags.Artist, 1, nodes.Genre);
        if (!tags.Album.isEmpty())
            nodes.GenreAlbum =
                NodeNamed<TPloxaMediaAlbum>(nodes.GenreArtist->SubFolders, tags.Album, 2, nodes.GenreArtist);
    }
    return nodes;
}

void TPloxaMediaFile::SetViewNodes(const TMediaViewNodes& nodes)
{
    YearNode = nodes.Year;
    YearArtistNode = nodes.YearArtist;
    YearAlbumNode = nodes.YearAlbum;
    ArtistNode = nodes.Artist;
    ArtistAlbumNode = nodes.ArtistAlbum;
    GenreNode = nodes.Genre;
    GenreArtistNode = nodes.GenreArtist;
    GenreAlbumNode = nodes.GenreAlbum;
}

void TPloxaMediaFile::BuildViews()
{
    // The lock is held until the file has joined every node, so two threads with the same tags
    // share one node rather than each creating their own.
    std::lock_guard views(RequireRegistry().ViewsLock());
    const TMediaViewNodes nodes = FindOrCreateViewNodes({Artist, Album, Year, Genre});
    SetViewNodes(nodes);
    // All lists the eight nodes in a fixed order; the null ones of empty tags are skipped.
    for (TPloxaCustomMediaFolder* node : nodes.All()) {
        if (node)
            node->Children.Add(this);
    }
}

TPloxaMediaFolder* TPloxaMediaFile::Folder() const
{
    // Without a registry this returns null rather than throwing like RequireRegistry.
    if (!ItemRegistry)
        return nullptr;
    return static_cast<TPloxaMediaFolder*>(ItemRegistry->MediaFolderList.FindById(FolderId));
}

QString TPloxaMediaFile::CoverPath() const
{
    // Cover files are keyed by "album - artist", e.g. "Blue - Joni"; a file lacking either tag has
    // no cover path.
    if (Artist.isEmpty() || Album.isEmpty() || !ItemRegistry)
        return {};
    return CacheFileName(Album + QStringLiteral(" - ") + Artist, ItemRegistry->CacheFolder());
}

bool TPloxaMediaFile::HasCover() const
{
    const QString path = CoverPath();
    // An empty path returns false without touching the file system.
    return !path.isEmpty() && QFileInfo::exists(path);
}

void TPloxaMediaFile::SetCoverSearchDate(double date)
{
    // An unchanged date skips the database write; the comparison is exact.
    if (date == CoverSearchDate)
        return;
    Db().Exec(QStringLiteral("UPDATE ploxa_media_file SET cover_image_last_search = ? WHERE id = ?;"),
              {date, Id});
    CoverSearchDate = date;
}

void TPloxaMediaFile::SetLyricsSearchDate(double date)
{
    if (date == LyricsSearchDate)
        return;
    // Same pattern as SetCoverSearchDate, for the song_text_last_search column.
    Db().Exec(QStringLiteral("UPDATE ploxa_media_file SET song_text_last_search = ? WHERE id = ?;"),
              {date, Id});
    LyricsSearchDate = date;
}
