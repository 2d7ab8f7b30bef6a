#include "shell/description/pagebuilders.h"

#include "items/ploxabook.h"
#include "items/ploxamediafile.h"
#include "items/ploxarssarticle.h"
#include "items/ploxarssmediabookmark.h"
#include "items/ploxasite.h"
#include "shell/description/highlight.h"
#include "shell/description/sanitizehtml.h"
#include "util/htmltext.h"
#include "util/translate.h"
#include "util/weburls.h"

#include <algorithm>

namespace {
// A description beyond this many characters is cut: the view would take seconds to lay out
// a page of several megabytes, and nobody reads that far below a list.
constexpr qsizetype MaxDescriptionLength = 2 * 1024 * 1024;

// Every span opened here is closed by a "</span>" that the caller writes.
QString TitleSpan(const TPageStyle& style)
{
    return QStringLiteral("<span style=\"font-size:16pt;font-family=") + style.TitleFont +
           QStringLiteral(";\">");
}

// Applied to markup that is already sanitised; Highlight leaves tags and entities intact, so the
// two steps combine.
QString MaybeHighlight(const QString& text, const TPageStyle& style, bool highlight)
{
    return highlight ? Highlight(text, style.Filter) : text;
}

// Values written into an attribute between double quotes.
QString Attribute(const QString& value)
{
    // Example: a"b<c> becomes a&quot;b%3Cc%3E, so the value can neither close the attribute nor
    // open a tag.
    QString out = value;
    out.replace(u'"', QLatin1String("&quot;"));
    out.replace(u'<', QLatin1String("%3C"));
    out.replace(u'>', QLatin1String("%3E"));
    return out;
}

// Names come from feeds and tags: they may carry markup, never active markup.
QString SafeName(const QString& name)
{
    return SanitizeHtml(name);
}

// Used for short fields in table cells so they do not break at spaces; "ab cd" becomes
// "ab&nbsp;cd".
QString Blanks(const QString& text)
{
    QString out = text;
    out.replace(u' ', QLatin1String("&nbsp;"));
    return out;
}

// alignRight adds an align attribute to the cell. The icon name is appended straight to
// ResourcesFolder, which therefore needs its trailing slash.
QString ImageCell(const TPageStyle& style, const char* icon, bool alignRight = false)
{
    return QStringLiteral("<td%1><img src=\"")
               .arg(alignRight ? QStringLiteral(" align=\"right\"") : QString()) +
           style.ResourcesFolder + QLatin1String(icon) + QStringLiteral("\" border=\"0\"></td>");
}
} // namespace

const QList<TShareService>& ShareServices()
{
    // Built once on first use. Each SubmitAddress ends in its query key, so the encoded article
    // address can be appended as it is.
    static const QList<TShareService> services = {
        {QStringLiteral("Add in del.icio.us"), QStringLiteral("https://del.icio.us/post?url="),
         QStringLiteral("delicious.png")},
        {QStringLiteral("Submit in digg"), QStringLiteral("https://digg.com/submit?phase=2&url="),
         QStringLiteral("digg.png")},
        {QStringLiteral("Submit in Reddit"), QStringLiteral("https://www.reddit.com/submit?url="),
         QStringLiteral("reddit.png")},
        {QStringLiteral("Submit in Furl"), QStringLiteral("http://www.furl.net/storeIt.jsp?u="),
         QStringLiteral("furl.png")},
        {QStringLiteral("Submit to Twitter"), QStringLiteral("https://twitter.com/home?status="),
         QStringLiteral("twitter.png")},
    };
    return services;
}

QString PrepareDescription(const QString& description, const TPageStyle& style, bool highlight)
{
    // The cut counts UTF-16 code units: a description of 3,000,000 units keeps its first
    // 2,097,152.
    QString text =
        description.size() > MaxDescriptionLength ? description.left(MaxDescriptionLength) : description;
    // LooksLikeHtml decides between sanitising the markup and escaping plain text. Highlighting
    // comes after either one, so its spans are not stripped.
    text = LooksLikeHtml(text) ? SanitizeHtml(text) : TextToHtml(text);
    return MaybeHighlight(text, style, highlight).trimmed();
}

QList<TPloxaRSSMediaBookmark*> SortedBookmarks(const TPloxaRSSArticle& article)
{
    QList<TPloxaRSSMediaBookmark*> bookmarks;
    // Only media-bookmark children are kept. The static_cast depends on Kind() matching the real
    // type.
    for (TPloxaCustomItem* child : article.Children.Snapshot())
        if (child->Kind() == EItemKind::RSSMediaBookmark)
            bookmarks.append(static_cast<TPloxaRSSMediaBookmark*>(child));
    // stable_sort keeps the child order among bookmarks with equal Position, so the indexes match
    // between building the page and handling its links.
    std::stable_sort(bookmarks.begin(), bookmarks.end(),
                     [](const TPloxaRSSMediaBookmark* a, const TPloxaRSSMediaBookmark* b) {
                         return a->Position < b->Position;
                     });
    return bookmarks;
}

QString BuildArticlePage(const TPloxaRSSArticle& a, const TPageStyle& style, bool h,
                         const QString& channelName)
{
    const QString t = TitleSpan(style);
    // Bookmarks are collected only for articles with an audio enclosure. Otherwise the list is
    // empty and neither the "Bookmarks" link nor the bookmark section is written.
    const QList<TPloxaRSSMediaBookmark*> bookmarks =
        a.HasAudioEnclosure() ? SortedBookmarks(a) : QList<TPloxaRSSMediaBookmark*>();
    QString page;
    if (!a.Url.isEmpty())
        page += QStringLiteral("<a href=\"") + Attribute(a.Url) + QStringLiteral("\">");
    page += t + MaybeHighlight(SafeName(a.Name), style, h);
    if (!channelName.isEmpty())
        page += QStringLiteral(" (") + SafeName(channelName) + QStringLiteral(")");
    page += QStringLiteral("</span>");
    if (!a.Url.isEmpty())
        page += QStringLiteral("</a>");
    // "#bookmarks" targets the named anchor written near the end of the page. THtmlView scrolls to
    // it instead of reporting it.
    if (!bookmarks.isEmpty())
        page += QStringLiteral(" | <a href=\"#bookmarks\">") + t + Translate(QStringLiteral("Bookmarks")) +
                QStringLiteral("</span></a>");
    page += QStringLiteral("<br>");

    // The metadata table is written only when there is an author, tags or an address; a date on
    // its own produces no table.
    if (!a.AuthorName.isEmpty() || !a.Tags.isEmpty() || !a.Url.isEmpty()) {
        page += QStringLiteral("<table style=\"font-size:8pt;\"><tr>");
        if (!a.AuthorName.isEmpty()) {
            QString author = MaybeHighlight(Blanks(SafeName(a.AuthorName)), style, h);
            // With an email address, the already highlighted author is wrapped in a mailto link.
            if (!a.AuthorEmail.isEmpty())
                author = QStringLiteral("<a href=\"mailto:") + Attribute(a.AuthorEmail) +
                         QStringLiteral("\">") + author + QStringLiteral("</a>");
            page += ImageCell(style, "rss_article_author.png") + QStringLiteral("<td>") + author +
                    QStringLiteral("</td>");
        }
        // A PubDate of zero or less means there is no date to show.
        if (a.PubDate > 0)
            page += ImageCell(style, "rss_article_date.png") + QStringLiteral("<td>") +
                    Blanks(a.PubDateText()) + QStringLiteral("</td>");
        if (!a.Tags.isEmpty())
            page += ImageCell(style, "tags.png", true) + QStringLiteral("<td>") +
                    MaybeHighlight(SafeName(a.Tags), style, h) + QStringLiteral("</td>");
        if (!a.Url.isEmpty()) {
            // Encoded once, then appended to each service's submit address, giving one share link
            // per service.
            const QString encoded = UrlEncode(a.Url);
            for (const TShareService& service : ShareServices())
                page += QStringLiteral("<td><a title=\"") + service.Title + QStringLiteral("\" href=\"") +
                        service.SubmitAddress + encoded + QStringLiteral("\"><img src=\"") +
                        style.ResourcesFolder + service.Icon + QStringLiteral("\" border=\"0\"></a></td>");
        }
        page += QStringLiteral("</tr></table><br>");
    }
    page += QStringLiteral("<br clear=\"all\">");
    // Any media type containing "image" shows the enclosure as a left-aligned picture ahead of the
    // description.
    if (a.MediaType.contains(QLatin1String("image")))
        page += QStringLiteral("<img vspace=\"5\" hspace=\"10\" src=\"") + Attribute(a.MediaUrl) +
                QStringLiteral("\" border=\"0\" align=\"left\" />");
    page += PrepareDescription(a.Description, style, h) + QStringLiteral("<br>");

    if (!bookmarks.isEmpty()) {
        page += QStringLiteral("<br clear=\"all\"><br><a name=\"bookmarks\">") + t +
                Translate(QStringLiteral("Bookmarks")) + QStringLiteral("</span></a><br>");
        page += QStringLiteral("<table style=\"font-size:8pt;\"><tr>") + ImageCell(style, "bookmark.png") +
                QStringLiteral("<td>") + QString::number(bookmarks.size()) +
                QStringLiteral("</td></tr></table>");
        page += QStringLiteral("<br clear=\"all\"><table>");
        for (int i = 0; i < bookmarks.size(); ++i) {
            const TPloxaRSSMediaBookmark& b = *bookmarks[i];
            // ids is "article id,index", counted from 0. For example, the third bookmark of
            // article 42 gives "42,2".
            const QString ids = QString::number(a.Id) + u',' + QString::number(i);
            page += QStringLiteral("<tr valign=\"top\"><td><strong>") + SafeName(b.TimeText) +
                    QStringLiteral("</strong></td>");
            page += QStringLiteral("<td><a href=\"internal://move_to_bookmark(") + ids +
                    QStringLiteral(")\" title=\"Play\"><img src=\"") + style.ResourcesFolder +
                    QStringLiteral("play.png\" border=\"0\"/></td>");
            page += QStringLiteral("<td>") + MaybeHighlight(SafeName(b.BookmarkText), style, h) +
                    QStringLiteral("</td>");
            page += QStringLiteral("<td><a href=\"internal://delete_bookmark(") + ids +
                    QStringLiteral(")\"><img src=\"") + style.ResourcesFolder +
                    QStringLiteral("bookmark_delete.png\" border=\"0\"/></td></tr>");
        }
        page += QStringLiteral("</table>");
    }
    return page;
}

QString BuildStationPage(TPloxaCustomItem& station, const TPageStyle& style, bool h)
{
    QString page;
    // The title links to the station only when it has an address. A station image, if present, is
    // aligned left beside the description.
    if (!station.Url.isEmpty())
        page += QStringLiteral("<a href=\"") + Attribute(station.Url) + QStringLiteral("\">");
    page += TitleSpan(style) + MaybeHighlight(SafeName(station.Name), style, h) + QStringLiteral("</span>");
    if (!station.Url.isEmpty())
        page += QStringLiteral("</a>");
    page += QStringLiteral("<br><br clear=\"all\">");
    const QString image = station.GetImageUrl();
    if (!image.isEmpty())
        page += QStringLiteral("<img align=\"left\" src=\"%1\">").arg(Attribute(image));
    page += PrepareDescription(station.Description, style, h) + QStringLiteral("<br>");
    return page;
}

QString BuildSitePage(TPloxaSite& site, const TPageStyle& style, bool h)
{
    // MetaTitle is preferred, and Name is used when it is empty.
    const QString title = site.MetaTitle.isEmpty() ? site.Name : site.MetaTitle;
    QString page = QStringLiteral("<a href=\"") + Attribute(site.Url) + QStringLiteral("\">") +
                   TitleSpan(style) + MaybeHighlight(SafeName(title), style, h) +
                   QStringLiteral("</span></a><br><br clear=\"all\">");
    const QString image = site.GetImageUrl();
    if (!image.isEmpty())
        page += QStringLiteral("<img vspace=\"5\" hspace=\"10\" align=\"left\" src=\"%1\">")
                    .arg(Attribute(image));
    // MetaKeywords appear in italics below the description and are sanitised but not highlighted.
    page += QStringLiteral("<br>") + PrepareDescription(site.Description, style, h) +
            QStringLiteral("<br><br><i>") + SafeName(site.MetaKeywords) + QStringLiteral("</i><br>");
    return page;
}

QString BuildBookPage(const TPloxaBook& book, const TPageStyle& style, bool h)
{
    const TBookDetails details = book.Details();
    QString page =
        TitleSpan(style) + MaybeHighlight(SafeName(book.Name), style, h) + QStringLiteral("</span><br>");
    // The author cell is always written, even when the author name is empty.
    page += QStringLiteral("<table><tr>") + ImageCell(style, "rss_article_author.png") +
            QStringLiteral("<td>") + SafeName(book.AuthorName) + QStringLiteral("</td>");
    // Sequence number 3 of "Saga" reads "#3  Saga".
    if (!details.SequenceName.isEmpty())
        page += ImageCell(style, "tags.png") + QStringLiteral("<td>#") + QString::number(details.SequenceNumber) +
                QStringLiteral("  ") + SafeName(details.SequenceName) + QStringLiteral("</td>");
    page += QStringLiteral("</tr></table><br clear=\"all\">");
    if (book.HasCoverFile())
        page += QStringLiteral("<img align=\"left\" src=\"%1\">").arg(Attribute(book.CoverFileName()));
    page += PrepareDescription(details.Annotation, style, h) + QStringLiteral("<br>");
    return page;
}

QString BuildMediaFilePage(const TPloxaMediaFile& file, const TPageStyle& style, bool h)
{
    QString page = TitleSpan(style) + MaybeHighlight(SafeName(file.GetDisplayName()), style, h) +
                   QStringLiteral("</span><br><table style=\"font-size:8pt;\"><tr>");
    if (!file.Artist.isEmpty())
        page += ImageCell(style, "rss_article_author.png") + QStringLiteral("<td>") +
                MaybeHighlight(Blanks(SafeName(file.Artist)), style, h) + QStringLiteral("</td>");
    // Album and year are joined with ", ": "Blue" and "1971" give "Blue, 1971". Either one alone
    // shows by itself, and when both are empty the cell is skipped.
    QStringList albumYear;
    if (!file.Album.isEmpty())
        albumYear << file.Album;
    if (!file.Year.isEmpty())
        albumYear << file.Year;
    if (!albumYear.isEmpty())
        page += ImageCell(style, "tags.png", true) + QStringLiteral("<td>") +
                MaybeHighlight(SafeName(albumYear.join(QStringLiteral(", "))), style, h) +
                QStringLiteral("</td>");
    page += QStringLiteral("</tr></table><br clear=\"all\">");
    if (file.HasCover())
        page += QStringLiteral("<img src=\"") + Attribute(file.CoverPath()) +
                QStringLiteral("\" width=\"128\" border=\"0\" align=\"left\">");
    // Lyrics and description go straight through SanitizeHtml instead of PrepareDescription, so
    // they are neither cut to length nor converted from plain text.
    page += MaybeHighlight(SanitizeHtml(file.Lyrics), style, h);
    if (!file.Description.isEmpty())
        page += QStringLiteral("<br clear=\"all\">") +
                MaybeHighlight(SanitizeHtml(file.Description), style, h) + QStringLiteral("<br>");
    return page;
}
