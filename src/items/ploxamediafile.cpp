#include "items/ploxamediafile.h"

#include "items/ploxacustommediafolder.h"
#include "items/ploxamediafolder.h"
#include "items/ploxaobjects.h"
#include "storage/datamanager.h"
#include "util/cachefiles.h"

#include <QFileInfo>

namespace {
QString FileNameWithoutExtension(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

// The node of the list with this name, or a new one of class TNode added to it.
template <class TNode>
TPloxaCustomMediaFolder* NodeNamed(TPloxaItemsList& list, const QString& name, int depth,
                                   TPloxaCustomMediaFolder* parent)
{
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
    return caption.trimmed();
}

void TPloxaMediaFile::LoadFromRow(const TRowSet& row)
{
    TPloxaMediaItem::LoadFromRow(row);
    FileName = row.FieldStr("name");
    Name = row.FieldStr("title");
    Artist = row.FieldStr("artist_name");
    Album = row.FieldStr("album_name");
    const QString year = row.FieldStr("year_name");
    Year = year.size() == 4 ? year : QString();
    Comment = row.FieldStr("comment");
    Track = row.FieldInt("track");
    Genre = row.FieldInt("genre_id");
    FolderId = row.FieldInt("folder_id");
    CoverSearchDate = row.FieldFloat("cover_image_last_search");
    Lyrics = row.FieldStr("song_text");
    LyricsSearchDate = row.FieldFloat("song_text_last_search");
    BuildViews();
}

void TPloxaMediaFile::BuildViews()
{
    TPloxaObjects& registry = RequireRegistry();
    std::lock_guard views(registry.ViewsLock());
    YearNode = YearArtistNode = YearAlbumNode = nullptr;
    ArtistNode = ArtistAlbumNode = nullptr;
    GenreNode = GenreArtistNode = GenreAlbumNode = nullptr;

    if (!Year.isEmpty()) {
        YearNode = NodeNamed<TPloxaMediaYear>(registry.YearList, Year, 0, nullptr);
        YearNode->Children.Add(this);
        if (!Artist.isEmpty()) {
            YearArtistNode = NodeNamed<TPloxaMediaArtist>(YearNode->SubFolders, Artist, 1, YearNode);
            YearArtistNode->Children.Add(this);
            if (!Album.isEmpty()) {
                YearAlbumNode =
                    NodeNamed<TPloxaMediaAlbum>(YearArtistNode->SubFolders, Album, 2, YearArtistNode);
                YearAlbumNode->Children.Add(this);
            }
        }
    }

    if (!Artist.isEmpty()) {
        ArtistNode = NodeNamed<TPloxaMediaArtist>(registry.ArtistList, Artist, 0, nullptr);
        ArtistNode->Children.Add(this);
        if (!Album.isEmpty()) {
            ArtistAlbumNode = NodeNamed<TPloxaMediaAlbum>(ArtistNode->SubFolders, Album, 1, ArtistNode);
            ArtistAlbumNode->Children.Add(this);
        }
    }

    GenreNode = static_cast<TPloxaCustomMediaFolder*>(registry.GenreList.FindById(Genre));
    if (!GenreNode) {
        auto* genre = new TPloxaMediaGenre();
        genre->Id = Genre;
        genre->Name = registry.DataManager().MediaGenreName(Genre);
        registry.GenreList.Add(genre);
        GenreNode = genre;
    }
    GenreNode->Children.Add(this);
    if (!Artist.isEmpty()) {
        GenreArtistNode = NodeNamed<TPloxaMediaArtist>(GenreNode->SubFolders, Artist, 1, GenreNode);
        GenreArtistNode->Children.Add(this);
        if (!Album.isEmpty()) {
            GenreAlbumNode =
                NodeNamed<TPloxaMediaAlbum>(GenreArtistNode->SubFolders, Album, 2, GenreArtistNode);
            GenreAlbumNode->Children.Add(this);
        }
    }
}

TPloxaMediaFolder* TPloxaMediaFile::Folder() const
{
    if (!ItemRegistry)
        return nullptr;
    return static_cast<TPloxaMediaFolder*>(ItemRegistry->MediaFolderList.FindById(FolderId));
}

QString TPloxaMediaFile::CoverPath() const
{
    if (Artist.isEmpty() || Album.isEmpty() || !ItemRegistry)
        return {};
    return CacheFileName(Album + QStringLiteral(" - ") + Artist, ItemRegistry->CacheFolder());
}

bool TPloxaMediaFile::HasCover() const
{
    const QString path = CoverPath();
    return !path.isEmpty() && QFileInfo::exists(path);
}

void TPloxaMediaFile::SetCoverSearchDate(double date)
{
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
    Db().Exec(QStringLiteral("UPDATE ploxa_media_file SET song_text_last_search = ? WHERE id = ?;"),
              {date, Id});
    LyricsSearchDate = date;
}
