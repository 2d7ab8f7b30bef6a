/*
 * Turns the current selection and the registry into a TCommandContext of plain facts, so the rules
 * in TCommandStates need no widgets. GatherCommandContext first copies the mode and view and reads
 * the selected item and category directly. It then asks yes/no questions over the selected rows
 * through Any, which reuses ForEachSelected without a database and stops at the first row that
 * answers yes. Category questions look one level into each selected category's children. The
 * registry list counts come last.
 */
#include "shell/common/commandcontext.h"

#include "items/ploxabook.h"
#include "items/ploxaobjects.h"
#include "items/ploxarssarticle.h"
#include "items/ploxarsschannel.h"

namespace {

// ForEachSelected stops at the first non-null answer, and the lambda hands back the item itself
// when test holds, so a non-null result means "some row matches". A null db opens no transaction.
// An empty selection gives false.
bool Any(const TListSelection& selection, const std::function<bool(TPloxaCustomItem*)>& test)
{
    return ForEachSelected(selection, nullptr,
                           [&](TPloxaCustomItem* item) { return test(item) ? item : nullptr; }) != nullptr;
}

// Only articles with an audio enclosure and books can start a download; every other kind answers
// false. Queued counts like downloading, so a second request is never offered for the same item.
bool CanStartDownload(const TPloxaCustomItem* item)
{
    if (item->Kind() == EItemKind::RSSArticle) {
        const auto* article = static_cast<const TPloxaRSSArticle*>(item);
        return article->HasAudioEnclosure() && !article->IsMediaDownloaded() && !article->IsDownloading() &&
               !article->IsDownloadQueued();
    }
    if (item->Kind() == EItemKind::Book) {
        const auto* book = static_cast<const TPloxaBook*>(item);
        // A book filed without an address has nothing to fetch.
        return !book->Url.isEmpty() && !book->IsDownloaded() && !book->BookDownloading.load() &&
               !book->BookQueued.load();
    }
    return false;
}

bool IsDownloading(const TPloxaCustomItem* item)
{
    // Channels are checked too, through the common RSS base, so a channel's own download or queue
    // state counts.
    if (item->Kind() == EItemKind::RSSArticle || item->Kind() == EItemKind::RSSChannel) {
        const auto* rss = static_cast<const TPloxaCustomRSSItem*>(item);
        return rss->IsDownloading() || rss->IsDownloadQueued();
    }
    if (item->Kind() == EItemKind::Book) {
        const auto* book = static_cast<const TPloxaBook*>(item);
        // Books keep their state in atomics, read with load because downloads update them off the
        // UI thread.
        return book->BookDownloading.load() || book->BookQueued.load();
    }
    return false;
}

// Looks only at direct children, and walks the Snapshot rather than the live Children list.
bool AnyChild(const TPloxaCustomItem* parent, bool (*test)(const TPloxaCustomItem*))
{
    const auto children = parent->Children.Snapshot();
    for (const TPloxaCustomItem* child : children)
        if (test(child))
            return true;
    return false;
}

bool BookFileExists(const TPloxaCustomItem* item)
{
    // False for any kind but a book, so callers can pass any item.
    return item->Kind() == EItemKind::Book && static_cast<const TPloxaBook*>(item)->IsDownloaded();
}

} // namespace

TCommandContext GatherCommandContext(EWorkMode mode, ELibraryView view, TPloxaCustomItem* selectedItem,
                                     TPloxaCustomItem* selectedCategory, const TListSelection& items,
                                     const TListSelection& categories, const TPloxaObjects& registry)
{
    TCommandContext c;
    c.Mode = mode;
    c.LibraryView = view;
    // With no selected item, SelectedKind stays empty, and the rules treat that as "nothing
    // selected".
    if (selectedItem) {
        c.SelectedKind = selectedItem->Kind();
        // A dynamic_cast is used because several kinds can be media items. A non-media item leaves
        // SelectedPlayable false.
        if (auto* media = dynamic_cast<TPloxaMediaItem*>(selectedItem))
            c.SelectedPlayable = media->CanPlay();
        c.SelectedFileExists = BookFileExists(selectedItem);
    }
    if (selectedCategory) {
        c.CategoryKind = selectedCategory->Kind();
        c.CategoryId = selectedCategory->Id;
        // Only an RSS channel category can report unread articles. Any other category leaves this
        // false.
        if (selectedCategory->Kind() == EItemKind::RSSChannel)
            c.CategoryHasUnread = static_cast<TPloxaRSSChannel*>(selectedCategory)->UnreadCount.load() > 0;
    }
    // Both favorite questions are asked, so a mixed selection shows both "Add to favorites" and
    // "Remove from favorites".
    c.SomeSelectedNotFavorite =
        Any(items, [&](TPloxaCustomItem* item) { return !registry.IsFavorite(item); });
    c.SomeSelectedFavorite = Any(items, [&](TPloxaCustomItem* item) { return registry.IsFavorite(item); });
    c.SomeSelectedCanStartDownload = Any(items, CanStartDownload);
    c.SomeSelectedDownloading = Any(items, IsDownloading);
    c.SomeSelectedUnread = Any(items, [](TPloxaCustomItem* item) {
        return item->Kind() == EItemKind::RSSArticle && !static_cast<TPloxaRSSArticle*>(item)->IsRead();
    });
    c.SomeSelectedFileExists = Any(items, BookFileExists);
    c.SomeCategoryCanStartDownload =
        Any(categories, [](TPloxaCustomItem* category) { return AnyChild(category, CanStartDownload); });
    c.SomeCategoryDownloading = Any(categories, [](TPloxaCustomItem* category) {
        // Unlike the start-download question, the category's own state counts here as well as its
        // children's.
        return IsDownloading(category) || AnyChild(category, IsDownloading);
    });
    c.AnyRadioStationLoaded = registry.RadioStationList.Count() > 0;
    c.AnyTVStationLoaded = registry.TVStationList.Count() > 0;
    c.FeedChannelCount = registry.FeedChannelList.Count();
    c.AnyPlaylist = registry.PlaylistList.Count() > 0;
    c.AnyMediaFile = registry.MediaFileList.Count() > 0;
    c.AnyArtist = registry.ArtistList.Count() > 0;
    c.AnyYear = registry.YearList.Count() > 0;
    c.AnyGenre = registry.GenreList.Count() > 0;
    return c;
}
