// The markup of the description pages and the text helpers behind them.
#include "items/ploxabook.h"
#include "items/ploxamediafile.h"
#include "items/ploxaradiostation.h"
#include "items/ploxarssarticle.h"
#include "items/ploxarssmediabookmark.h"
#include "items/ploxasite.h"
#include "shell/description/highlight.h"
#include "shell/description/pagebuilders.h"
#include "shell/description/pagelinks.h"
#include "shell/description/sanitizehtml.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Image paths in the expected markup take their "/res/" prefix from this style. No filter is set,
// so pages built with it carry no highlight spans.
const TPageStyle Style{QStringLiteral("/res/"), QStringLiteral("Serif"), QString()};
// Every page opens its title with this span. The font family comes from Style's "Serif".
const QString Title = QStringLiteral("<span style=\"font-size:16pt;font-family=Serif;\">");
// Highlight wraps each match in this span and closes it with "</span>". The tests build their
// expected strings from it.
const QString Mark = QStringLiteral("<span style=\"background-color:yellow;\">");

// Copies the shared Style and changes only Filter, so the resource prefix and font stay the same
// as the unfiltered pages.
TPageStyle Filtered(const QString& filter)
{
    TPageStyle style = Style;
    style.Filter = filter;
    return style;
}
} // namespace

TEST(DescriptionHighlight, MarksTextOutsideTagsAndEntities)
{
    struct TCase
    {
        const char* Markup;
        const char* Filter;
        QString Expected;
    };
    // An empty filter leaves the text untouched. A match inside a tag, an attribute or an entity
    // is skipped. "JAZZ" on "a jazz b" produces the marked word in the filter's case, not the
    // text's.
    const TCase cases[] = {
        {"Jazz and jazz", "", QStringLiteral("Jazz and jazz")},
        // Shown as typed, whatever the case in the text.
        {"a jazz b", "JAZZ", QStringLiteral("a ") + Mark + QStringLiteral("JAZZ</span> b")},
        // Link addresses and tag names stay intact.
        {"<a href=\"http://jazz.org/\">x jazz</a>", "jazz",
         QStringLiteral("<a href=\"http://jazz.org/\">x ") + Mark + QStringLiteral("jazz</span></a>")},
        {"<b>bold</b>", "b", QStringLiteral("<b>") + Mark + QStringLiteral("b</span>old</b>")},
        // Entities are not split.
        {"Tom &amp; amp", "amp", QStringLiteral("Tom &amp; ") + Mark + QStringLiteral("amp</span>")},
        // Every blank-separated word; extra blanks are ignored.
        {"rock and roll", "  rock   roll ",
         Mark + QStringLiteral("rock</span> and ") + Mark + QStringLiteral("roll</span>")},
        // An unclosed tag at the end swallows nothing it should not.
        {"jazz <a href=jazz", "jazz", Mark + QStringLiteral("jazz</span> <a href=jazz")},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Highlight(QString::fromUtf8(c.Markup), QString::fromUtf8(c.Filter)), c.Expected)
            << c.Markup;
}

// Scripts, iframes and objects are removed together with their content. "on..." event attributes
// are dropped. "javascript:" and "vbscript:" addresses become "#", and spaces around "=" collapse.
// Text that only starts like an event name, such as "onion=3", stays.
TEST(DescriptionSanitize, RemovesActiveContentAndKeepsTheRest)
{
    struct TCase
    {
        const char* Markup;
        const char* Expected;
    };
    const TCase cases[] = {
        {"a<script>alert(1)</script>b", "ab"},
        {"a<SCRIPT type=x>\nalert(1)\n</Script >b", "ab"},
        {"a<iframe src=\"http://x/\"></iframe>b<object data=x><param></object>c", "abc"},
        {"<img src=\"x.png\" onerror=\"alert(1)\" onload='y' alt=z>", "<img src=\"x.png\" alt=z>"},
        {"<a href=\"javascript:alert(1)\">x</a>", "<a href=\"#\">x</a>"},
        {"<a HREF = 'vbscript:x'>x</a>", "<a HREF='#'>x</a>"},
        // A lone start tag goes alone; the text after it stays visible as text.
        {"<script>never closed", "never closed"},
        {"onion=3 and <b>bold</b>", "onion=3 and <b>bold</b>"},
        {"<p>plain <i>text</i></p>", "<p>plain <i>text</i></p>"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SanitizeHtml(QString::fromUtf8(c.Markup)), QString::fromUtf8(c.Expected)) << c.Markup;
}

TEST(DescriptionLinks, ExpandsRelativeAddresses)
{
    struct TCase
    {
        const char* Address;
        const char* Base;
        const char* Expected;
    };
    // Root-relative and protocol-relative addresses take the scheme, host and port from the base.
    // "../a.png" against ".../feeds/x/rss.xml" gives ".../feeds/a.png". Absolute addresses and
    // bare names like "a.png" stay as they are, and so does everything when the base is empty or
    // not an address.
    const TCase cases[] = {
        {"/img/a.png", "http://site.org/feeds/rss.xml", "http://site.org/img/a.png"},
        {"/img/a.png", "https://site.org:8080/rss", "https://site.org:8080/img/a.png"},
        {"//cdn.org/a.png", "https://site.org/rss", "https://cdn.org/a.png"},
        {"../a.png", "http://site.org/feeds/x/rss.xml", "http://site.org/feeds/a.png"},
        {"http://other.org/a.png", "http://site.org/", "http://other.org/a.png"},
        {"a.png", "http://site.org/", "a.png"},
        {"/local/file.png", "", "/local/file.png"},
        {"/x.png", "not an address", "/x.png"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ExpandAddress(QString::fromUtf8(c.Address), QString::fromUtf8(c.Base)),
                  QString::fromUtf8(c.Expected))
            << c.Address << " " << c.Base;
}

TEST(DescriptionLinks, ParsesTheProgramsOwnLinks)
{
    struct TCase
    {
        const char* Address;
        EInternalLink Kind;
        int Id;
        int Index;
        const char* Hover;
    };
    // An id too large for an int, such as 99999999999, or a non-numeric one, gives Kind None with
    // Id and Index 0. The hover text still comes from the link's name, and an ordinary address is
    // shown as itself.
    const TCase cases[] = {
        {"internal://move_to_bookmark(12,3)", EInternalLink::MoveToBookmark, 12, 3, "Play"},
        {"internal://delete_bookmark(7,0)", EInternalLink::DeleteBookmark, 7, 0, "Delete"},
        {"internal://delete_city(44)", EInternalLink::DeleteCity, 44, 0, "Delete"},
        {"internal://delete_bookmark(99999999999,0)", EInternalLink::None, 0, 0, "Delete"},
        {"internal://move_to_bookmark(x,1)", EInternalLink::None, 0, 0, "Play"},
        {"http://a.org/?x=1&y=2", EInternalLink::None, 0, 0, "http://a.org/?x=1&y=2"},
    };
    for (const TCase& c : cases) {
        const TInternalLink link = ParseInternalLink(QString::fromUtf8(c.Address));
        EXPECT_EQ(link.Kind, c.Kind) << c.Address;
        EXPECT_EQ(link.Id, c.Id) << c.Address;
        EXPECT_EQ(link.Index, c.Index) << c.Address;
        EXPECT_EQ(HoverStatusText(QString::fromUtf8(c.Address)), QString::fromUtf8(c.Hover));
    }
    // The article address is percent-encoded with lower-case hex, and its space becomes "+".
    // Language code 1049 gives a link with no language folder, while 1033 gives the "/en/" folder.
    EXPECT_EQ(WebArticleLink(QStringLiteral("http://a.org/x y"), 1049),
              QStringLiteral("https://ploxa.org/article.html?article_url=http%3a%2f%2fa.org%2fx+y"));
    EXPECT_TRUE(WebArticleLink(QStringLiteral("x"), 1033)
                    .startsWith(QStringLiteral("https://ploxa.org/en/article.html?")));
}

TEST(DescriptionArticlePage, BareArticleStartsWithTheTitleAndHasNoTable)
{
    TPloxaRSSArticle article;
    article.Name = QStringLiteral("Plain title");
    article.Description = QStringLiteral("line one\nline <two> & three");
    // The article has no address, author or media, so the page is just the title span and the
    // description. Newlines become "<br>", and "<" and ">" are escaped while "&" is left as it is.
    const QString page = BuildArticlePage(article, Style, true);
    EXPECT_EQ(page, Title + QStringLiteral("Plain title</span><br><br clear=\"all\">"
                                           "line one<br>line &lt;two&gt; & three<br>"));
}

TEST(DescriptionArticlePage, FullArticleHasTitleLinkCellsSharesAndBookmarks)
{
    TPloxaRSSArticle article;
    article.Id = 31;
    article.Name = QStringLiteral("News of the day");
    article.Url = QStringLiteral("http://site.org/a?b=1");
    article.AuthorName = QStringLiteral("Ann Smith");
    article.AuthorEmail = QStringLiteral("ann@site.org");
    article.Tags = QStringLiteral("politics");
    article.PubDate = 45000.5;
    article.MediaType = QStringLiteral("audio/mpeg");
    article.MediaUrl = QStringLiteral("http://site.org/a.mp3");
    article.Description = QStringLiteral("<b>Bold</b> news <script>steal()</script>");
    // The later bookmark is added first. The page must still list the bookmarks by Position, so
    // index 0 in its links is the earlier one, at 100.
    TPloxaRSSMediaBookmark late;
    late.Position = 900;
    late.TimeText = QStringLiteral("00:09");
    late.BookmarkText = QStringLiteral("later news");
    TPloxaRSSMediaBookmark early;
    early.Position = 100;
    early.TimeText = QStringLiteral("00:01");
    early.BookmarkText = QStringLiteral("intro");
    article.Children.Add(&late);
    article.Children.Add(&early);

    // The filter "NEWS" marks "News" in the title, shown as typed. The fourth argument is appended
    // to the title as "(Daily)".
    const QString page =
        BuildArticlePage(article, Filtered(QStringLiteral("NEWS")), true, QStringLiteral("Daily"));
    EXPECT_TRUE(page.startsWith(QStringLiteral("<a href=\"http://site.org/a?b=1\">") + Title + Mark +
                                QStringLiteral("NEWS</span> of the day (Daily)</span></a>")))
        << page.toStdString();
    // The digg address encodes every character of the query, digits included: "=1" becomes
    // "%3d%31".
    const QStringList expected = {
        QStringLiteral(" | <a href=\"#bookmarks\">") + Title + QStringLiteral("Bookmarks</span></a><br>"),
        QStringLiteral(
            "<table style=\"font-size:8pt;\"><tr><td><img src=\"/res/rss_article_author.png\" border=\"0\">"
            "</td><td><a href=\"mailto:ann@site.org\">Ann&nbsp;Smith</a></td>"),
        QStringLiteral("<td><img src=\"/res/rss_article_date.png\" border=\"0\"></td><td>"),
        QStringLiteral("<td align=\"right\"><img src=\"/res/tags.png\" border=\"0\"></td><td>politics</td>"),
        QStringLiteral(
            "<td><a title=\"Submit in digg\" href=\"https://digg.com/submit?phase=2&url="
            "http%3a%2f%2fsite.org%2fa%3fb%3d%31\"><img src=\"/res/digg.png\" border=\"0\"></a></td>"),
        QStringLiteral("</tr></table><br><br clear=\"all\"><b>Bold</b> ") + Mark +
            QStringLiteral("NEWS</span><br>"),
        QStringLiteral("<a name=\"bookmarks\">") + Title + QStringLiteral("Bookmarks</span></a><br>"),
        QStringLiteral("<td><img src=\"/res/bookmark.png\" border=\"0\"></td><td>2</td>"),
        // Position order: index 0 is the earlier bookmark.
        QStringLiteral(
            "<tr valign=\"top\"><td><strong>00:01</strong></td><td><a "
            "href=\"internal://move_to_bookmark(31,0)\" "
            "title=\"Play\"><img src=\"/res/play.png\" border=\"0\"/></td><td>intro</td>"
            "<td><a href=\"internal://delete_bookmark(31,0)\"><img src=\"/res/bookmark_delete.png\" "
            "border=\"0\"/></td></tr>"),
        QStringLiteral("internal://move_to_bookmark(31,1)"),
    };
    // Each part is searched from the end of the previous match, which checks both presence and
    // order. A missing part gives -1 and fails; "from" then stays put, so the parts after it are
    // still checked.
    qsizetype from = 0;
    for (const QString& part : expected) {
        const qsizetype at = page.indexOf(part, from);
        EXPECT_GE(at, from) << "missing or out of order: " << part.toStdString() << "\n"
                            << page.toStdString();
        if (at >= 0)
            from = at + part.size();
    }
    // Each share icon appears exactly once, so the bookmark and title sections do not repeat the
    // share cells.
    for (const char* icon : {"delicious.png", "digg.png", "reddit.png", "furl.png", "twitter.png"})
        EXPECT_EQ(page.count(QLatin1String(icon)), 1) << icon;
    // The script in the description is gone entirely, not just escaped, so not even the word
    // remains.
    EXPECT_FALSE(page.contains(QLatin1String("script"), Qt::CaseInsensitive));
    // The title link keeps its address even though it contains a highlighted word's letters.
    EXPECT_TRUE(page.contains(QLatin1String("href=\"http://site.org/a?b=1\"")));
    article.Children.Remove(&late);
    article.Children.Remove(&early);
}

TEST(DescriptionArticlePage, ImageEnclosureAndHostileFields)
{
    TPloxaRSSArticle article;
    article.Name = QStringLiteral("<img src=x onerror=\"run()\">Title");
    article.Url = QStringLiteral("http://a.org/\" onclick=\"x");
    article.MediaType = QStringLiteral("image/jpeg");
    article.MediaUrl = QStringLiteral("http://a.org/p.jpg");
    article.Description = QStringLiteral("<p>text<iframe src=\"http://evil/\"></iframe></p>");
    // A hostile name, address and description, built with false as the third argument. The image
    // enclosure shows as a left-aligned picture ahead of the sanitized description. The quotes in
    // the address become "&quot;", so the href attribute cannot be closed early.
    const QString page = BuildArticlePage(article, Style, false);
    EXPECT_TRUE(page.contains(QLatin1String("<img vspace=\"5\" hspace=\"10\" src=\"http://a.org/p.jpg\" "
                                            "border=\"0\" align=\"left\" /><p>text</p><br>")));
    EXPECT_FALSE(page.contains(QLatin1String("onerror")));
    EXPECT_FALSE(page.contains(QLatin1String("iframe")));
    EXPECT_TRUE(page.contains(QLatin1String("href=\"http://a.org/&quot; onclick=&quot;x\"")));
}

TEST(DescriptionOtherPages, StationSiteBookAndMediaFile)
{
    TPloxaRadioStation station;
    station.Name = QStringLiteral("Jazz FM");
    station.Url = QStringLiteral("http://jazz.fm/");
    station.Description = QStringLiteral("Smooth jazz");
    // The lower-case filter "jazz" marks both "Jazz" in the title and "jazz" in the description,
    // and each mark shows the filter's text.
    EXPECT_EQ(BuildStationPage(station, Filtered(QStringLiteral("jazz")), true),
              QStringLiteral("<a href=\"http://jazz.fm/\">") + Title + Mark +
                  QStringLiteral("jazz</span> FM</span></a><br><br clear=\"all\">Smooth ") + Mark +
                  QStringLiteral("jazz</span><br>"));

    TPloxaSite site;
    site.Name = QStringLiteral("Site");
    site.MetaTitle = QStringLiteral("Meta title");
    site.Url = QStringLiteral("http://s.org/");
    site.MetaKeywords = QStringLiteral("k1, k2");
    const QString sitePage = BuildSitePage(site, Style, true);
    // The site page's title uses MetaTitle rather than Name. The keywords close the page in
    // italics after three breaks.
    EXPECT_TRUE(sitePage.startsWith(QStringLiteral("<a href=\"http://s.org/\">") + Title +
                                    QStringLiteral("Meta title</span></a><br><br clear=\"all\">")));
    EXPECT_TRUE(sitePage.endsWith(QStringLiteral("<br><br><br><i>k1, k2</i><br>")));

    TPloxaBook book;
    book.Name = QStringLiteral("Book");
    book.AuthorName = QStringLiteral("Author");
    book.SequenceName = QStringLiteral("Saga");
    book.SequenceNumber = 2;
    book.Annotation = QStringLiteral("About");
    // The sequence cell reads "#2  Saga", with two spaces between the number and the name.
    EXPECT_EQ(
        BuildBookPage(book, Style, true),
        Title + QStringLiteral("Book</span><br><table><tr><td><img src=\"/res/rss_article_author.png\" "
                               "border=\"0\"></td><td>Author</td><td><img src=\"/res/tags.png\" border=\"0\">"
                               "</td><td>#2  Saga</td></tr></table><br clear=\"all\">About<br>"));

    TPloxaMediaFile file;
    file.Name = QStringLiteral("Song");
    file.Artist = QStringLiteral("The Band");
    file.Year = QStringLiteral("1999");
    file.Lyrics = QStringLiteral("la la");
    const QString filePage = BuildMediaFilePage(file, Style, true);
    // Spaces in the artist's name become "&nbsp;" so the cell does not wrap. The year sits in the
    // tags cell, and the lyrics end the page.
    EXPECT_TRUE(filePage.contains(QLatin1String("<td>The&nbsp;Band</td>")));
    EXPECT_TRUE(filePage.contains(
        QLatin1String("<td align=\"right\"><img src=\"/res/tags.png\" border=\"0\"></td><td>1999</td>")));
    EXPECT_TRUE(filePage.endsWith(QLatin1String("</tr></table><br clear=\"all\">la la")));
}

TEST(DescriptionOtherPages, EnormousDescriptionIsCut)
{
    TPloxaRadioStation station;
    station.Name = QStringLiteral("Big");
    station.Description = QStringLiteral("<p>") + QString(3 * 1024 * 1024, u'x');
    // A 3 MiB description must still give a page under 2 MiB plus 200 characters, so the
    // description is cut before the page is built.
    const QString page = BuildStationPage(station, Style, true);
    EXPECT_LT(page.size(), 2 * 1024 * 1024 + 200);
}
