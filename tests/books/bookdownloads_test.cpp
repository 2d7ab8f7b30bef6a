// Book downloads through the real download manager from a loopback library: only a zipped
// FictionBook becomes a book file, and a stored book is parsed for its cover.
#include "books/bookdownloads.h"
#include "books/bookitemparser.h"
#include "fb2testbooks.h"
#include "items/categorysetup.h"
#include "items/itemsfixture.h"
#include "items/ploxabooksfolder.h"
#include "net/downloadmanager.h"
#include "support/referencelibrary.h"
#include "support/testhttpserver.h"
#include "support/waitfor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The zip is written into a temporary folder and read back; the folder is removed on return.
QByteArray ZipBytes(const TZipEntries& entries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("book.zip");
    WriteZip(path, entries);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Stored says whether the download must end as a book file; CoverState is compared with the book's
// value after the parse that follows.
struct TDownloadCase
{
    const char* Name;
    QByteArray Bytes;
    bool Stored;
    int CoverState; // after the parse that follows a stored download
};

// The refused cases cover a page instead of a zip, a zip without a book, an entry path leaving its
// folder, an entry of 65 MiB of zero bytes that packs small, and an empty body.
QList<TDownloadCase> DownloadCases()
{
    const QByteArray plainBook = BookXml("Plain", "<section><p>text</p></section>").toUtf8();
    return {
        {"the sample book with its cover", ZipBytes({{"road.fb2", SampleBook()}}), true, 1},
        {"a book without a cover", ZipBytes({{"plain.fb2", plainBook}}), true, 2},
        {"an HTML page instead of a zip", "<html><body>Please log in</body></html>", false, 0},
        {"a zip without a book", ZipBytes({{"readme.txt", "hello"}}), false, 0},
        {"a zip that climbs out of its folder", ZipBytes({{"../../evil.fb2", plainBook}}), false, 0},
        {"a zip bomb", ZipBytes({{"bomb.fb2", QByteArray(65 * 1024 * 1024, '\0')}}), false, 0},
        {"an empty download", QByteArray(), false, 0},
    };
}

class BookDownloadsTest : public ItemsTest
{
protected:
    // Cases, Library and Server are declared in this order, so each is built from the one before
    // it.
    BookDownloadsTest()
        : Cases(DownloadCases()), Library(MakeLibrary(Cases)),
          Server(TTestHttpServer::EScheme::Http, [this](httplib::Server& server) { Library.Install(server); })
    {
        // The parser is installed for each test and reset in the destructor so it does not leak
        // into other tests.
        InstallBookItemParser();
        // One job at a time keeps a second download queued while the first runs, which the cancel
        // test needs.
        Manager.SetMaxJobs(1);
        Manager.Resume();
    }
    ~BookDownloadsTest() override { TPloxaBook::SetParser({}); }

    // One author holds every case as a book in case order, so BookId(0, n) is case n.
    static TReferenceLibrary MakeLibrary(const QList<TDownloadCase>& cases)
    {
        // The "../../" and ":" in the name test file naming; the media folder check expects files
        // starting ".. .. Ann Lee - ".
        TLibraryAuthor author{"../../Ann: Lee", {}};
        for (const TDownloadCase& c : cases)
            author.Books.append({c.Name, c.Bytes});
        return TReferenceLibrary({author});
    }

    // Adds the book to the database, then loads its author and the author's children so the
    // registry holds the book object returned here.
    TPloxaBook* FileBook(const QString& title, const QString& url)
    {
        const int author = Db->GetOrAddBookAuthor("../../Ann: Lee");
        const int id = Db->GetOrAddBook(author, title, 0, 0, url);
        LoadBookAuthors(author);
        static_cast<TPloxaBookAuthor*>(Registry->BookAuthorList.FindById(author))
            ->LoadChildren(LoadMode::Everything);
        return static_cast<TPloxaBook*>(Registry->BookList.FindById(id));
    }

    QList<TDownloadCase> Cases;
    TReferenceLibrary Library;
    TTestHttpServer Server;
    QTemporaryDir Temp;
    TDownloadManager Manager{Temp.path()};
    // The callback reloads the stored book's children, which is the parse that sets CoverState.
    TBookDownloads Downloads{Manager, [](TPloxaBook* book) { book->LoadChildren(LoadMode::Everything); }};
};

TEST_F(BookDownloadsTest, OnlyAZippedBookBecomesABookFile)
{
    for (int n = 0; n < Cases.size(); ++n) {
        const TDownloadCase& c = Cases.at(n);
        TPloxaBook* book =
            FileBook(c.Name, Server.Url(QStringLiteral("/b/%1/download").arg(Library.BookId(0, n))));
        ASSERT_TRUE(Downloads.Download(book)) << c.Name;
        // A book already queued or running cannot be queued again.
        EXPECT_FALSE(Downloads.Download(book)) << c.Name << ": queued twice";
        ASSERT_TRUE(WaitFor([&] { return !TBookDownloads::IsActive(*book); }, 20000)) << c.Name;
        EXPECT_EQ(book->IsDownloaded(), c.Stored) << c.Name;
        // The error text is empty exactly when the book was stored.
        EXPECT_EQ(book->DownloadError.isEmpty(), c.Stored)
            << c.Name << ": " << book->DownloadError.toStdString();
        EXPECT_EQ(book->CoverState, c.CoverState) << c.Name;
        EXPECT_EQ(TBookDownloads::CanDownload(*book), !c.Stored) << c.Name;
    }
    // Nothing but book files and their images in the media folder, nothing beside it.
    for (const QString& file : FilesBelow(MediaFolder()))
        EXPECT_TRUE(file.startsWith(".. .. Ann Lee - ")) << file.toStdString();
    EXPECT_EQ(QDir(Home.Path()).entryList({"*.fb2*"}, QDir::Files), QStringList());
    // The manager's own folder must be empty once every download ended.
    EXPECT_EQ(QDir(Temp.path()).entryList(QDir::Files), QStringList());
}

TEST_F(BookDownloadsTest, CancelDropsQueuedAndRunningDownloads)
{
    TPloxaBook* hanging = FileBook("Hanging", Server.Url("/hang"));
    TPloxaBook* queued =
        FileBook("Queued", Server.Url(QStringLiteral("/b/%1/download").arg(Library.BookId(0, 0))));
    ASSERT_TRUE(Downloads.Download(hanging));
    // /hang never answers, so the single job stays busy and the next book stays queued.
    ASSERT_TRUE(WaitFor([&] { return bool(hanging->BookDownloading); }));
    ASSERT_TRUE(Downloads.Download(queued));
    EXPECT_TRUE(queued->BookQueued);

    Downloads.Cancel(queued);
    Downloads.Cancel(hanging);
    EXPECT_FALSE(TBookDownloads::IsActive(*queued));
    EXPECT_FALSE(TBookDownloads::IsActive(*hanging));
    // The false predicate makes this a plain 300 ms pause for late completions to arrive.
    WaitFor([] { return false; }, 300);
    EXPECT_FALSE(queued->IsDownloaded());
    EXPECT_FALSE(hanging->IsDownloaded());
    // No request reached the library, so the queued book never started.
    EXPECT_TRUE(Server.RequestsTo("/b/").isEmpty());
    EXPECT_TRUE(TBookDownloads::CanDownload(*queued));
}

// The download is checked off the UI thread; cancelling meanwhile (as freeing the book does)
// drops the check's result and leaves nothing behind.
TEST_F(BookDownloadsTest, CancelWhileTheDownloadIsCheckedLeavesNoFile)
{
    // A large book that packs small: unpacking it takes the check a while.
    const QString text = QStringLiteral("<p>%1</p>").arg(QString("word ").repeated(200));
    // About 50000 paragraphs of repeated words: the zip stays small but unpacking takes time.
    const QByteArray large = BookXml("Large", "<section>" + text.repeated(50000) + "</section>").toUtf8();
    const TReferenceLibrary library({{"Ann Lee", {{"Large", ZipBytes({{"large.fb2", large}})}}}});
    TTestHttpServer server(TTestHttpServer::EScheme::Http,
                           [&](httplib::Server& routes) { library.Install(routes); });
    TPloxaBook* book =
        FileBook("Checked", server.Url(QStringLiteral("/b/%1/download").arg(library.BookId(0, 0))));
    ASSERT_TRUE(Downloads.Download(book));
    const auto partFiles = [&] {
        return QDir(MediaFolder()).entryList({"*.part"}, QDir::Files | QDir::Hidden);
    };
    // A ".part" file in the media folder shows the check is under way; if the download ends first,
    // the test is skipped.
    ASSERT_TRUE(WaitFor([&] { return !partFiles().isEmpty() || !TBookDownloads::IsActive(*book); }, 20000));
    if (partFiles().isEmpty())
        GTEST_SKIP() << "the check ended before the test saw it";
    Downloads.Cancel(book);
    EXPECT_FALSE(TBookDownloads::IsActive(*book));
    // Cancelling mid-check must still remove the ".part" file.
    EXPECT_TRUE(WaitFor([&] { return partFiles().isEmpty(); }, 20000));
    EXPECT_FALSE(book->IsDownloaded());
    // A cancel is not a failure, so no error is left.
    EXPECT_TRUE(book->DownloadError.isEmpty());
}

TEST_F(BookDownloadsTest, ADeadServerLeavesAnErrorAndNoFile)
{
    // Nothing listens on the unused port, so the connection fails.
    TPloxaBook* book = FileBook(
        "Dead", QStringLiteral("http://127.0.0.1:%1/b/1/download").arg(TTestHttpServer::UnusedPort()));
    ASSERT_TRUE(Downloads.Download(book));
    ASSERT_TRUE(WaitFor([&] { return !TBookDownloads::IsActive(*book); }, 10000));
    EXPECT_FALSE(book->DownloadError.isEmpty());
    EXPECT_FALSE(book->IsDownloaded());
    // The failed download leaves no ".part" file beside the book's file name.
    EXPECT_FALSE(QFile::exists(book->BookFileName() + ".part"));
}

} // namespace
