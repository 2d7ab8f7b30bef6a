/*
 * Deletes one item by its kind: its database rows first, then the object, with the Release hook
 * called just before each delete. Stations also get the StopIfPlaying hook, and channels and book
 * authors take their children down with them. Hooks left empty are skipped.
 */
#include "shell/common/itemdeletion.h"

#include "items/ploxacustomitem.h"
#include "storage/itemdeletes.h"

namespace {

void Destroy(TPloxaCustomItem* item, const TDeletionHooks& hooks)
{
    if (hooks.Release)
        hooks.Release(item);
    delete item;
}

void StopIfPlaying(TPloxaCustomItem* item, const TDeletionHooks& hooks)
{
    if (hooks.StopIfPlaying)
        hooks.StopIfPlaying(item);
}

// The children go last first, then the parent.
void DestroyWithChildren(TPloxaCustomItem* parent, const TDeletionHooks& hooks)
{
    if (hooks.Release)
        hooks.Release(parent);
    // A copy is walked because destroying a child takes it out of the parent's Children list
    // during the loop.
    const auto children = parent->Children.Snapshot();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        StopIfPlaying(*it, hooks);
        Destroy(*it, hooks);
    }
    delete parent;
}

} // namespace

bool DeleteItem(TDataManager& db, TPloxaCustomItem* item, const TDeletionHooks& hooks)
{
    switch (item->Kind()) {
    case EItemKind::RadioStation:
    case EItemKind::TVStation:
        StopIfPlaying(item, hooks);
        DeleteStationRow(db, item->Kind() == EItemKind::RadioStation, item->Id);
        Destroy(item, hooks);
        return true;
    case EItemKind::Site:
        DeleteSiteRows(db, item->Id);
        Destroy(item, hooks);
        return true;
    case EItemKind::Book:
        DeleteBookRow(db, item->Id);
        Destroy(item, hooks);
        return true;
    case EItemKind::RSSChannel:
        DeleteChannelRows(db, item->Id);
        DestroyWithChildren(item, hooks);
        return true;
    case EItemKind::BookAuthor:
        DeleteBookAuthorRows(db, item->Id);
        DestroyWithChildren(item, hooks);
        return true;
    // Any other kind is left untouched, rows and object alike, and the false result tells the
    // caller so.
    default:
        return false;
    }
}
