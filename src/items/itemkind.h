#pragma once
// The concrete kind of an item, so lists, sorting and the favourite rules can tell kinds
// apart without casts.
#include <QtGlobal>

enum class EItemKind : quint8
{
    Custom,
    Site,
    RadioCategory,
    TVCategory,
    FavoriteCategory,
    MediaItem,
    StreamedItem,
    RadioStation,
    TVStation,
    RSSChannel,
    RSSArticle,
    RSSMediaBookmark,
    MediaFolder,
    MediaAlbum,
    MediaArtist,
    MediaYear,
    MediaGenre,
    MediaPlayList,
    MediaFile,
    BooksFolder,
    BookAuthor,
    Book,
};

// The load modes a details loader can ask an item for (its PendingLoads). Kinds that do not
// page load everything whatever the mode.
namespace LoadMode {
constexpr int NextPage = 0;     // the next page of a feed channel
constexpr int NewSinceLast = 1; // a channel's articles stored by the last refresh
constexpr int Everything = 3;
constexpr int Details = 4; // dependent details (an article's bookmarks)
} // namespace LoadMode

// The id of the "Recent" category of each work mode.
constexpr int RecentCategoryId = -5;
