#pragma once
// A bookmark inside an article's media (a row of ploxa_rss_article_bookmark); a child of its
// article, without children of its own.
#include "items/ploxacustomitem.h"

class TPloxaRSSMediaBookmark : public TPloxaCustomItem
{
public:
    TPloxaRSSMediaBookmark() : TPloxaCustomItem(EItemKind::RSSMediaBookmark) {}

    void LoadFromRow(const TRowSet& row) override;

    int ArticleId = 0;
    qint64 Position = 0; // play position in bytes
    QString TimeText;    // the position as shown, at most 8 characters
    QString BookmarkText;
};
