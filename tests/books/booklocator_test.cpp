// The book locator against a reference library on loopback: reading the site's pages,
// searching, filing the hits.
#include "books/bookfiling.h"
#include "books/booklocator.h"
#include "books/booksearchpages.h"
#include "books/booksite.h"
#include "net/downloadmanager.h"
#include "storage/datamanager.h"
#include "support/referencelibrary.h"
#include "support/temphome.h"
#include "support/testhttpserver.h"
#include "support/waitfor.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Base address the page readers put before relative links; these page tests only read strings and
// send no request to it.
const QString Root = QStringLiteral("http://lib.test");

TEST(BookSitePages, AuthorPagePathsAreFoundWhateverTheLetterCase)
{
    // Mixed letter case, a /b/ link that is not an author and an /a/ path whose id is not a
    // number: only numeric /a/ paths come out, in page order, without the leading slash.
    const QString page = "<ul><li><a href=/a/12>One</a></li>\n<LI><A HREF=/a/7>Two</a>"
                         "<li><a href=/b/3>not an author</a><li><a href=/a/x>bad</a></ul>";
    EXPECT_EQ(AuthorPagePaths(page), QStringList({"a/12", "a/7"}));
}

TEST(BookSitePages, AuthorPagesYieldTheirBooks)
{
    struct TCase
    {
        const char* Name;
        QString Page;
        QList<TBookDesc> Expected;
    };
    // A book is a /b/N title link followed on the same line by its /b/N/download link, made
    // absolute with Root; the author comes from the title heading, and without one the page yields
    // nothing. The last case repeats 20000 title links with no download link on one line and must
    // still end with no books.
    const QList<TCase> cases = {
        {"two books",
         "<h1 class=\"title\">Ann Lee</h1>\n<a href=/b/1>Road</a> (fb2) <a href=/b/1/download>x</a><br>\n"
         "<a href=/b/2>Sea</a> <a href=/b/2/download>x</a>",
         {{"Ann Lee", "Road", Root + "/b/1/download"}, {"Ann Lee", "Sea", Root + "/b/2/download"}}},
        {"no heading, no books", "<a href=/b/1>Road</a> <a href=/b/1/download>x</a>", {}},
        {"title and link on different lines do not pair",
         "<h1 class=\"title\">Ann</h1><a href=/b/1>Road</a>\n<a href=/b/1/download>x</a>",
         {}},
        {"entities are decoded",
         "<h1 class=\"title\">Tom &amp; Jerry</h1><a href=/b/5>A &quot;B&quot; &#1046;</a> <a "
         "href=/b/5/download>x</a>",
         {{"Tom & Jerry", "A \"B\" Ж", Root + "/b/5/download"}}},
        {"changed layout", "<div class=author>Ann</div><p>Road</p>", {}},
        {"several books on one line",
         "<h1 class=\"title\">Ann</h1><a href=/b/1>Road</a> <a href=/b/1/download>x</a> <a href=/b/2>Sea</a> "
         "<a href=/b/2/download>x</a> <a href=/b/3>No link</a>",
         {{"Ann", "Road", Root + "/b/1/download"}, {"Ann", "Sea", Root + "/b/2/download"}}},
        {"a title needs something before its link",
         "<h1 class=\"title\">Ann</h1><a href=/b/1>Road</a><a href=/b/1/download>x</a>",
         {}},
        {"a long line of titles without links",
         "<h1 class=\"title\">Ann</h1>" + QString("<a href=/b/1>Road</a> ").repeated(20000),
         {}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(BooksOfAuthorPage(c.Page, Root), c.Expected) << c.Name;
}

TEST(BookSitePages, TheSearchAddressCarriesTheQueryAsFormEncodedUtf8)
{
    // Spaces become "+" and each UTF-8 byte of a non-ASCII letter is escaped in lower-case hex;
    // the digit 2 is escaped as well, as %32.
    EXPECT_EQ(BookSearchUrl(Root, "war and peace"), Root + "/booksearch?ask=war+and+peace");
    EXPECT_EQ(BookSearchUrl(Root, QStringLiteral("Мир 2")), Root + "/booksearch?ask=%d0%9c%d0%b8%d1%80+%32");
}

// Three authors with their books; entries in pages serve fixed content at the given paths.
TReferenceLibrary DefaultLibrary(QMap<QString, QByteArray> pages = {})
{
    return TReferenceLibrary({{"Ann Lee", {{"Road", "zip"}, {"Sea Wind", "zip"}}},
                              {QStringLiteral("Лев Толстой"), {{QStringLiteral("Война и мир"), "zip"}}},
                              {"Bob Road", {{"Hills", "zip"}}}},
                             std::move(pages));
}

class BookLocatorTest : public ::testing::Test
{
protected:
    // Library is declared before Server, so it is built before the server's setup lambda that
    // installs its pages.
    explicit BookLocatorTest(TReferenceLibrary library = DefaultLibrary())
        : Library(std::move(library)),
          Server(TTestHttpServer::EScheme::Http, [this](httplib::Server& server) { Library.Install(server); })
    {
        // With one job at a time the locator's requests run one after another; the manager is
        // resumed before any search queues work.
        Manager.SetMaxJobs(1);
        Manager.Resume();
    }

    // Starts a search, waits up to 10 seconds for the locator to stop being busy and returns its
    // hits; a failed start or a timeout is recorded, but the hits are still returned.
    QList<TBookDesc> Search(TBookLocator& locator, const QString& query)
    {
        EXPECT_TRUE(locator.Search(query));
        EXPECT_TRUE(WaitFor([&] { return !locator.Busy(); }, 10000));
        return locator.Hits();
    }

    TReferenceLibrary Library;
    TTestHttpServer Server;
    QTemporaryDir Temp;
    // Declared after Temp, so the temporary folder exists when the manager takes its path.
    TDownloadManager Manager{Temp.path()};
};

TEST_F(BookLocatorTest, ATitleOrAuthorFindsTheBooksOfEveryMatchingAuthor)
{
    TBookLocator locator(Manager, Server.BaseUrl());
    int finished = 0;
    QObject::connect(&locator, &TBookLocator::Finished, [&] { ++finished; });
    // The query fits a title of Ann Lee and the name Bob Road, and each such author brings all of
    // their books, so "Sea Wind" is among the hits too; Finished must fire exactly once.
    const QList<TBookDesc> hits = Search(locator, "road");
    QStringList lines;
    for (const TBookDesc& hit : hits)
        lines.append(hit.Author + ". " + hit.Title);
    lines.sort();
    EXPECT_EQ(lines, QStringList({"Ann Lee. Road", "Ann Lee. Sea Wind", "Bob Road. Hills"}));
    EXPECT_EQ(finished, 1);
    // 3 is the length of "/b/": hit links point to the test server's book pages.
    EXPECT_EQ(hits.first().Url.left(Server.BaseUrl().size() + 3), Server.BaseUrl() + "/b/");
    EXPECT_EQ(BookSearchResultText(int(hits.size())),
              "Found 3 books, suitable to your request. Please select those which you want to download.");
}

TEST_F(BookLocatorTest, ACyrillicQueryIsSentAsPercentEncodedUtf8)
{
    TBookLocator locator(Manager, Server.BaseUrl());
    const QList<TBookDesc> hits = Search(locator, QStringLiteral("мир"));
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits.first().Title, QStringLiteral("Война и мир"));
    EXPECT_EQ(Server.RequestsTo("/booksearch").first().Target, "/booksearch?ask=%d0%bc%d0%b8%d1%80");
}

TEST_F(BookLocatorTest, NothingFoundOrADeadSiteEndsWithNotFound)
{
    TBookLocator nothing(Manager, Server.BaseUrl());
    EXPECT_TRUE(Search(nothing, "zzz").isEmpty());
    EXPECT_TRUE(nothing.Problems().isEmpty());
    EXPECT_EQ(BookSearchResultText(0), "Books, suitable to your request, not found.");

    // No one listens on this port, so the search ends empty with exactly one problem recorded.
    TBookLocator dead(Manager, QStringLiteral("http://127.0.0.1:%1").arg(TTestHttpServer::UnusedPort()));
    EXPECT_TRUE(Search(dead, "road").isEmpty());
    EXPECT_EQ(dead.Problems().size(), 1);
    // A query of blanks alone is refused.
    EXPECT_FALSE(dead.Search("  "));
}

// Its size minus one keeps the embedded zero bytes and drops only the terminating one when it
// becomes the page below.
const char Garbage[] = "\xff\xfe<h1 class=\"title\">\0\0<a href=/b/";

class BookLocatorBadPagesTest : public BookLocatorTest
{
protected:
    // The search page lists /a/100 twice, a page longer than MaxBookSitePageSize, a page of
    // garbage and /a/9, whose second download link differs from the first only in letter case.
    BookLocatorBadPagesTest()
        : BookLocatorTest(DefaultLibrary({
              // The same author twice, a huge page, a page of garbage and one listing a book twice.
              {"/booksearch", "<li><a href=/a/100><li><a href=/a/100><li><a href=/a/101><li><a href=/a/102>"
                              "<li><a href=/a/9>"},
              {"/a/101", QByteArray(MaxBookSitePageSize + 10, 'x')},
              {"/a/102", QByteArray(Garbage, sizeof(Garbage) - 1)},
              {"/a/9", "<h1 class=\"title\">Twin</h1><a href=/b/7>Same</a> <a href=/b/7/download>x</a>\n"
                       "<a href=/b/8>Same again</a> <a href=/B/7/Download>x</a>"},
          }))
    {
    }
};

TEST_F(BookLocatorBadPagesTest, BadPagesAddNothingAndRepeatedBooksAppearOnce)
{
    TBookLocator locator(Manager, Server.BaseUrl());
    const QList<TBookDesc> hits = Search(locator, "anything");
    QStringList titles;
    for (const TBookDesc& hit : hits)
        titles.append(hit.Title);
    // Pages arrive in the manager's order (newest request first), so compare sorted.
    titles.sort();
    EXPECT_EQ(titles, QStringList({"Road", "Same", "Sea Wind"}));
    // Only the oversized page is reported; the garbage page and the repeated author add nothing
    // and no problem.
    ASSERT_EQ(locator.Problems().size(), 1);
    EXPECT_TRUE(locator.Problems().first().startsWith(Server.BaseUrl() + "/a/101: "))
        << locator.Problems().first().toStdString();
}

TEST_F(BookLocatorTest, CancelDropsTheSearchWithoutFinishing)
{
    TBookLocator locator(Manager, Server.BaseUrl());
    int finished = 0;
    QObject::connect(&locator, &TBookLocator::Finished, [&] { ++finished; });
    // Cancelled at once; the 300 ms wait below gives late replies time to arrive, and none may
    // emit Finished or add hits.
    locator.Search("road");
    locator.Cancel();
    EXPECT_FALSE(locator.Busy());
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(locator.Hits().isEmpty());
}

TEST(BookFiling, FilingTwiceKeepsOneRowAndTheFirstAddress)
{
    TempHome home;
    TDataManager db(nullptr, home.Path(), 1033);
    // Three hits by two authors give two ids, Ann's first; filing Ann's "Road" again returns only
    // her id, adds no row and keeps the first url.
    const QList<int> authors = FileBookHits(
        db, {{"Ann", "Road", "http://a/1"}, {"Bob", "Hills", "http://a/2"}, {"Ann", "Sea", "http://a/3"}});
    ASSERT_EQ(authors.size(), 2);
    EXPECT_EQ(FileBookHits(db, {{"Ann", "Road", "http://elsewhere/9"}}), QList<int>{authors.first()});
    TRowSet rows = db.OpenQuery("SELECT url FROM ploxa_book WHERE name = 'Road'");
    ASSERT_FALSE(rows.Eof());
    EXPECT_EQ(rows.FieldStr("url"), "http://a/1");
    rows.Next();
    EXPECT_TRUE(rows.Eof());
    EXPECT_EQ(db.OpenQuery("SELECT COUNT(*) n FROM ploxa_book").FieldInt("n"), 3);
}

} // namespace
