/*
 * Defines a three-way item comparator that returns -1, 0 or 1. Nulls, then "Recent", are settled
 * first; same-kind pairs may have their own key, and every other pair falls back to name, then id.
 */
#include "items/compareitems.h"

#include "items/itemdates.h"
#include "items/ploxamediafolder.h"
#include "items/ploxarssarticle.h"
#include "items/ploxarssmediabookmark.h"

namespace {
int Sign(qint64 value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

int CompareTexts(const QString& a, const QString& b)
{
    return Sign(QString::compare(a, b, Qt::CaseSensitive));
}
} // namespace

int CompareItems(const TPloxaCustomItem* a, const TPloxaCustomItem* b)
{
    if (!a || !b)
        return Sign(qint64(b == nullptr) - qint64(a == nullptr));
    if (a->Id == RecentCategoryId || b->Id == RecentCategoryId) {
        if (a->Id == b->Id)
            return 0;
        return a->Id == RecentCategoryId ? -1 : 1;
    }
    const EItemKind kind = a->Kind();
    if (kind == b->Kind()) {
        switch (kind) {
        case EItemKind::RSSArticle: {
            // Newest first by the second of publication (the "yyyy-mm-dd-hh-nn-ss" key); an
            // article without a date has the empty key and goes last.
            const qint64 keyA = ItemDates::KeySecond(static_cast<const TPloxaRSSArticle*>(a)->PubDate);
            const qint64 keyB = ItemDates::KeySecond(static_cast<const TPloxaRSSArticle*>(b)->PubDate);
            if (keyA != keyB)
                return keyA > keyB ? -1 : 1;
            return CompareTexts(a->Name, b->Name);
        }
        case EItemKind::RSSMediaBookmark:
            return Sign(static_cast<const TPloxaRSSMediaBookmark*>(a)->Position -
                        static_cast<const TPloxaRSSMediaBookmark*>(b)->Position);
        case EItemKind::MediaFolder: {
            const int byPath = CompareTexts(static_cast<const TPloxaMediaFolder*>(a)->FolderPath,
                                            static_cast<const TPloxaMediaFolder*>(b)->FolderPath);
            return byPath != 0 ? byPath : CompareTexts(a->Name, b->Name);
        }
        default:
            break;
        }
    }
    const int byName = CompareTexts(a->Name, b->Name);
    if (byName != 0)
        return byName;
    // The ids are widened to 64 bits so the subtraction cannot overflow.
    return Sign(qint64(a->Id) - qint64(b->Id));
}
