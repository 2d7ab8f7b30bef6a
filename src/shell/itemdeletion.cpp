/*
 * Deletes one library item from the database and frees its object, chosen by the item's kind.
 * DeleteItem stops playable stations first, deletes dependent rows (site history, channel
 * articles, an author's books) before the item's own row, then frees the object. RSS channels and
 * book authors also free their child items through DestroyWithChildren. Each hook in
 * TDeletionHooks is called only when it is set. Kinds not handled leave the database and the
 * object untouched and return false.
 */
#include "shell/itemdeletion.h"

#include "items/ploxacustomitem.h"
#include "storage/datamanager.h"

namespace {

// The Release hook runs before delete, so it still receives a valid item.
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
    // Held by value, so the loop does not walk the parent's own list while its children are freed.
    // The parent is released first, then its children are stopped and destroyed from last to
    // first, and the parent object is deleted last.
    const auto children = parent->Children.Snapshot();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        StopIfPlaying(*it, hooks);
        Destroy(*it, hooks);
    }
    delete parent;
}

} // namespace

// Returns true when the kind was handled. Dependent rows are deleted before the row they point to.
bool DeleteItem(TDataManager& db, TPloxaCustomItem* item, const TDeletionHooks& hooks)
{
    const QVariantList id{item->Id};
    switch (item->Kind()) {
    case EItemKind::RadioStation:
        StopIfPlaying(item, hooks);
        db.Exec(QStringLiteral("DELETE FROM ploxa_radio_station WHERE id = ?"), id);
        Destroy(item, hooks);
        return true;
    case EItemKind::TVStation:
        StopIfPlaying(item, hooks);
        db.Exec(QStringLiteral("DELETE FROM ploxa_tv_station WHERE id = ?"), id);
        Destroy(item, hooks);
        return true;
    case EItemKind::Site:
        db.Exec(QStringLiteral("DELETE FROM ploxa_site_history WHERE site_id = ?"), id);
        db.Exec(QStringLiteral("DELETE FROM ploxa_site WHERE id = ?"), id);
        Destroy(item, hooks);
        return true;
    case EItemKind::Book:
        db.Exec(QStringLiteral("DELETE FROM ploxa_book WHERE id = ?"), id);
        Destroy(item, hooks);
        return true;
    case EItemKind::RSSChannel:
        db.Exec(QStringLiteral("DELETE FROM ploxa_rss_article WHERE channel_id = ?"), id);
        db.Exec(QStringLiteral("DELETE FROM ploxa_rss_channel WHERE id = ?"), id);
        DestroyWithChildren(item, hooks);
        return true;
    case EItemKind::BookAuthor:
        db.Exec(QStringLiteral("DELETE FROM ploxa_book WHERE author_id = ?"), id);
        db.Exec(QStringLiteral("DELETE FROM ploxa_book_author WHERE id = ?"), id);
        DestroyWithChildren(item, hooks);
        return true;
    // Any other kind runs no query, frees nothing and returns false.
    default:
        return false;
    }
}
