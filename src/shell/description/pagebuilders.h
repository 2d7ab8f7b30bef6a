#pragma once
// The markup of the description pages, one plain function per kind of item. They read the
// item and the style and touch nothing else (no database, no network, no files except the
// existence checks of cover files), so the notification window can build article pages too.
//
// UI thread (items are read as they are; the loaders publish them before they are listed).
#include <QString>

class TPloxaBook;
class TPloxaCustomItem;
class TPloxaMediaFile;
class TPloxaRSSArticle;
class TPloxaRSSMediaBookmark;
class TPloxaSite;

#include <QList>

struct TPageStyle
{
    QString ResourcesFolder; // with its trailing "/"
    QString TitleFont;       // "desc_title_font_name"
    QString Filter;          // the item filter; highlighting uses it
};

// A description as page markup: text without any of the HTML markers is escaped with its line
// breaks turned into "<br>", HTML is made harmless (sanitizehtml.h); then highlighted when
// asked, and trimmed. Overlong descriptions are cut.
QString PrepareDescription(const QString& description, const TPageStyle& style, bool highlight);

// The article's bookmarks in position order; the page's links and the link handler both
// count bookmarks in this order.
QList<TPloxaRSSMediaBookmark*> SortedBookmarks(const TPloxaRSSArticle& article);

// channelName is shown after the title when not empty (the favourites mode passes it).
QString BuildArticlePage(const TPloxaRSSArticle& article, const TPageStyle& style, bool highlight,
                         const QString& channelName = {});
// Radio and TV stations alike.
QString BuildStationPage(TPloxaCustomItem& station, const TPageStyle& style, bool highlight);
QString BuildSitePage(TPloxaSite& site, const TPageStyle& style, bool highlight);
QString BuildBookPage(const TPloxaBook& book, const TPageStyle& style, bool highlight);
QString BuildMediaFilePage(const TPloxaMediaFile& file, const TPageStyle& style, bool highlight);

// The five share services, in page order: title, submission address ending in its query key,
// icon file name.
struct TShareService
{
    QString Title;
    QString SubmitAddress;
    QString Icon;
};
const QList<TShareService>& ShareServices();
