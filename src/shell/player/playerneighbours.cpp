/*
 * Finds the item to play after or before the current one. FindNeighbour chooses the list to walk:
 * an RSS article's channel, the playlist the file was started from, or else the library grouping
 * for the view. That grouping is artist, year or genre nodes, or folders for the tree and playlist
 * views. NextInList finds current in its list and steps from there. NextInGroups goes on into the
 * neighbouring groups.
 */
#include "shell/player/playerneighbours.h"

#include "items/ploxacustommediafolder.h"
#include "items/ploxamediafile.h"
#include "items/ploxamediafolder.h"
#include "items/ploxaobjects.h"
#include "items/ploxarssarticle.h"
#include "items/ploxarsschannel.h"

namespace {

// The first item from start (inclusive) in the direction that can play.
TPloxaMediaItem* FirstPlayable(const TPloxaItemsList& list, int start, bool forward)
{
    // The list stays locked for the whole scan.
    TItemsListLock lock(list);
    const auto& items = list.Items();
    // A start out of range ends the scan at once. For example, with five items and current at
    // index 4, stepping forward starts at 5 and gives nullptr.
    for (int i = start; i >= 0 && i < items.size(); i += forward ? 1 : -1) {
        TPloxaCustomItem* candidate = items.at(i);
        // Only RSS articles and media files are candidates. Stations and folders are passed over
        // even when they could play.
        if (candidate->Kind() == EItemKind::RSSArticle || candidate->Kind() == EItemKind::MediaFile) {
            auto* media = static_cast<TPloxaMediaItem*>(candidate);
            if (media->CanPlay())
                return media;
        }
    }
    return nullptr;
}

TPloxaMediaItem* NextInList(const TPloxaItemsList& list, TPloxaCustomItem* current, bool forward)
{
    const int index = list.IndexOf(current);
    // If current is not in the list there is no neighbour, rather than starting from an end.
    if (index < 0)
        return nullptr;
    return FirstPlayable(list, index + (forward ? 1 : -1), forward);
}

// Steps within group and on through the groups of groups; onlyAdjacent: an empty neighbouring
// group ends the search (the tag views), otherwise empty folders are passed over.
TPloxaMediaItem* NextInGroups(const TPloxaItemsList& groups, TPloxaCustomItem* group,
                              TPloxaCustomItem* current, bool forward, bool onlyAdjacent)
{
    if (!group)
        return nullptr;
    if (TPloxaMediaItem* found = NextInList(group->Children, current, forward))
        return found;
    // The scan walks a snapshot of the groups, not the live list.
    const QList<TPloxaCustomItem*> all = groups.Snapshot();
    // If group is not among groups, indexOf gives -1: forward then scans from the first group, and
    // backward finds nothing.
    for (int i = all.indexOf(group) + (forward ? 1 : -1); i >= 0 && i < all.size(); i += forward ? 1 : -1) {
        const TPloxaItemsList& files = all.at(i)->Children;
        const int count = files.Count();
        if (count > 0) {
            // Going backward starts at a group's last child, so the step lands on the nearest
            // item.
            if (TPloxaMediaItem* found = FirstPlayable(files, forward ? 0 : count - 1, forward))
                return found;
        }
        // With onlyAdjacent, the first neighbouring group ends the search even when it has
        // children but none can play.
        if (onlyAdjacent)
            return nullptr;
    }
    return nullptr;
}

} // namespace

TPloxaMediaItem* FindNeighbour(TPloxaCustomItem* current, TPloxaCustomItem* playlist, ELibraryView view,
                               bool forward)
{
    if (!current)
        return nullptr;
    if (current->Kind() == EItemKind::RSSArticle) {
        TPloxaRSSChannel* channel = static_cast<TPloxaRSSArticle*>(current)->Channel();
        return channel ? NextInList(channel->Children, current, forward) : nullptr;
    }
    if (current->Kind() != EItemKind::MediaFile)
        return nullptr;
    auto* file = static_cast<TPloxaMediaFile*>(current);
    if (playlist)
        return NextInList(playlist->Children, file, forward);
    TPloxaObjects* registry = ItemRegistry;
    // Without the item registry a media file outside a playlist has no neighbour.
    if (!registry)
        return nullptr;
    switch (view) {
    case ELibraryView::Artists:
        return NextInGroups(registry->ArtistList, file->ArtistNode, file, forward, true);
    case ELibraryView::Years:
        return NextInGroups(registry->YearList, file->YearNode, file, forward, true);
    case ELibraryView::Genres:
        return NextInGroups(registry->GenreList, file->GenreNode, file, forward, true);
    case ELibraryView::Tree:
    case ELibraryView::Playlists:
        break;
    }
    // The tree and playlist views, and any view left out of the switch, walk the media folders and
    // pass over empty ones.
    return NextInGroups(registry->MediaFolderList, file->Folder(), file, forward, false);
}
