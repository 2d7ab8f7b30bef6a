/*
 * Marks feed articles and channels read inside one database transaction and counts the ones that
 * were unread before the call.
 */
#include "feeds/refresh/feedreadmarks.h"

#include "items/ploxarssarticle.h"
#include "items/ploxarsschannel.h"
#include "storage/feedstore.h"

int MarkFeedItemsRead(TDataManager& db, const QList<TPloxaCustomItem*>& items)
{
    int changed = 0;
    TFeedTransaction transaction(db);
    for (TPloxaCustomItem* item : items) {
        if (!item || (item->Kind() != EItemKind::RSSArticle && item->Kind() != EItemKind::RSSChannel))
            continue;
        auto* feedItem = static_cast<TPloxaCustomRSSItem*>(item);
        // "Recent" holds articles of other channels; it has nothing of its own to mark.
        if (item->Id < 0)
            continue;
        // Checked before SetRead, so the count covers only items that go from unread to read;
        // already read items add nothing.
        if (!feedItem->IsRead())
            ++changed;
        feedItem->SetRead(true);
    }
    // One commit after the loop covers the writes of every marked item.
    transaction.Commit();
    return changed;
}
