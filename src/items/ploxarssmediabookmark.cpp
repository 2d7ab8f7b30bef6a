/*
 * Fills a media bookmark from its row: article id, byte position, shown time and text.
 */
#include "items/ploxarssmediabookmark.h"

#include "storage/rowset.h"

void TPloxaRSSMediaBookmark::LoadFromRow(const TRowSet& row)
{
    TPloxaCustomItem::LoadFromRow(row);
    ArticleId = row.FieldInt("article_id");
    Position = row.FieldInt64("position");
    TimeText = row.FieldStr("time_str");
    BookmarkText = row.FieldStr("description");
}
