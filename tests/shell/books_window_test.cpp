// The books mode in the main window, as a reader meets it: the locator command finds a book on
// a reference library, files it, the download shows in its row and brings the cover, reading
// opens a reader that comes back to the same place, and a book file given to the window opens
// in a reader too.
#include "books/bookitemparser.h"
#include "books/fb2testbooks.h"
#include "items/ploxabook.h"
#include "items/ploxaobjects.h"
#include "shell/books/frmbooksearch.h"
#include "shell/books/frmfb2viewer.h"
#include "shell/common/shellactions.h"
#include "shell/frmmain.h"
#include "shell/lists/itemlistmodel.h"
#include "shell/lists/navigator.h"
#include "storage/datamanager.h"
#include "support/referencelibrary.h"
#include "support/temphome.h"
#include "support/testhttpserver.h"
#include "support/waitfor.h"
#include "util/openargument.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A zipped book with a cover, an annotation and enough text to scroll.
QByteArray ZippedBook()
{
    QString body;
    for (int n = 0; n < 300; ++n)
        body += QStringLiteral("<p>Line %1 of the road, long enough to wrap in a small reader window.</p>")
                    .arg(n);
    const QString png =
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";
    const QString xml =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><FictionBook "
            "xmlns=\"http://www.gribuse.info/fictionbook/2.0\" xmlns:l=\"http://www.w3.org/1999/xlink\">"
            "<description><title-info><book-title>Road</book-title><author><first-name>Ann</first-name>"
            "<last-name>Lee</last-name></author><annotation><p>A long way home.</p></annotation>"
            "<coverpage><image l:href=\"#cover.png\"/></coverpage></title-info></description>"
            "<body><section>%1</section></body>"
            "<binary id=\"cover.png\" content-type=\"image/png\">%2</binary></FictionBook>")
            .arg(body, png);
    QTemporaryDir dir;
    WriteZip(dir.filePath("road.fb2.zip"), {{"road.fb2", xml.toUtf8()}});
    QFile packed(dir.filePath("road.fb2.zip"));
    EXPECT_TRUE(packed.open(QIODevice::ReadOnly));
    return packed.readAll();
}

TMainWindowOptions Quiet()
{
    TMainWindowOptions options;
    options.RegisterHotKeys = false;
    options.CreateTray = false;
    return options;
}

QList<TFrmFB2Viewer*> Readers()
{
    QList<TFrmFB2Viewer*> readers;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* reader = qobject_cast<TFrmFB2Viewer*>(widget); reader && reader->isVisible())
            readers.append(reader);
    return readers;
}

} // namespace

TEST(BooksWindowTest, FindDownloadReadAndComeBack)
{
    TempHome home;
    const TReferenceLibrary library({{"Ann Lee", {{"Road", ZippedBook()}}}});
    TTestHttpServer server(TTestHttpServer::EScheme::Http, [&](httplib::Server& s) { library.Install(s); });
    qputenv("PLOXA_BOOKS_URL", server.BaseUrl().toUtf8());
    // The application installs the parser at start; the window alone does not.
    InstallBookItemParser();

    auto window = std::make_unique<TFrmMain>(Quiet());
    window->show();
    TNavigator& nav = window->Navigator();
    TShellActions& actions = window->Actions();
    nav.ChangeWorkMode(EWorkMode::Books, -1);
    QCoreApplication::processEvents();
    ASSERT_TRUE(actions[ECommand::ActSearchBook]->isVisible());

    // The locator: find, tick everything, Download files the hits.
    bool dialogSeen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFrmBookSearch*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialogSeen = true;
        dialog->QueryEdit()->setText("road");
        dialog->FindButton()->click();
        WaitFor([&] { return dialog->FindButton()->isEnabled(); }, 10000);
        dialog->SetAllChecked(true);
        dialog->DownloadButton()->click();
    });
    actions[ECommand::ActSearchBook]->trigger();
    ASSERT_TRUE(dialogSeen);
    EXPECT_TRUE(nav.ItemModel()->ValidRows() >= 0);

    // The new author shows in the category column; its book in the items once loaded.
    TPloxaCustomItem* author = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (int row = 0; row < nav.CategoryModel()->ValidRows(); ++row)
                if (nav.CategoryModel()->ItemAt(row)->Name == "Ann Lee") {
                    author = nav.CategoryModel()->ItemAt(row);
                    nav.SelectCategoryRow(row);
                    return author->Children.Count() == 1;
                }
            return false;
        },
        10000));
    ASSERT_TRUE(WaitFor([&] { return nav.ItemModel()->ValidRows() == 1; }, 10000));
    nav.SelectItemRow(0);
    auto* book = static_cast<TPloxaBook*>(nav.SelectedItem());
    ASSERT_TRUE(book && book->Kind() == EItemKind::Book);
    EXPECT_EQ(book->Name, "Road");
    ASSERT_TRUE(WaitFor([&] { return actions[ECommand::ActDownloadBook]->isVisible(); }, 2000));
    EXPECT_FALSE(actions[ECommand::ActReadBook]->isVisible());

    // Downloading: the book file arrives and the parse brings cover and annotation.
    actions[ECommand::ActDownloadBook]->trigger();
    EXPECT_TRUE(book->BookQueued || book->BookDownloading || book->IsDownloaded());
    // The book loader parses the listed book: its fields are read the way the window reads them.
    ASSERT_TRUE(WaitFor([&] { return book->IsDownloaded() && book->Details().CoverState == 1; }, 20000))
        << book->DownloadError.toStdString() << " downloaded " << book->IsDownloaded() << " queued "
        << book->BookQueued << " downloading " << book->BookDownloading << " cover "
        << book->Details().CoverState;
    EXPECT_TRUE(book->HasCoverFile());
    EXPECT_TRUE(book->Details().Annotation.contains("A long way home."));
    EXPECT_TRUE(book->BookFileName().startsWith(home.Path()));
    ASSERT_TRUE(WaitFor([&] { return actions[ECommand::ActReadBook]->isVisible(); }, 2000));

    // Reading: a reader opens; scrolled and closed, the next one comes back to the same place.
    actions[ECommand::ActReadBook]->trigger();
    ASSERT_TRUE(WaitFor([] { return Readers().size() == 1; }, 10000));
    TFrmFB2Viewer* reader = Readers().first();
    EXPECT_EQ(reader->BookTitle(), "Road");
    reader->JumpToPercent(50);
    const qint64 place = reader->CurrentPosition();
    EXPECT_GT(place, 0);
    reader->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Readers().isEmpty());

    // The same book handed to the window (as "ploxa FILE.fb2.zip" does) opens where it was left.
    window->OpenArguments({ClassifyOpenArgument(book->BookFileName(), home.Path())});
    ASSERT_TRUE(WaitFor([] { return Readers().size() == 1; }, 10000));
    EXPECT_EQ(Readers().first()->CurrentPosition(), place);

    // A damaged book handed over the same way: its message, and no reader.
    const QString damaged = home.File("broken.fb2");
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<FictionBook><description>");
    }
    QString message;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            message = box->text();
            box->close();
        }
    });
    closer.start(20);
    window->OpenArguments({ClassifyOpenArgument(damaged, home.Path())});
    ASSERT_TRUE(WaitFor([&] { return !message.isEmpty(); }, 10000));
    closer.stop();
    EXPECT_EQ(message, "Wrong book format");
    EXPECT_EQ(Readers().size(), 1);

    window->SetSessionEnding(true);
    window->close();
    EXPECT_TRUE(Readers().isEmpty()) << "readers close with the main window";
    qunsetenv("PLOXA_BOOKS_URL");
    TPloxaBook::SetParser({});
}

// A book downloaded in an earlier run but never parsed is parsed once its author's books load
// at the next start, so its cover and annotation appear without the user asking.
TEST(BooksWindowTest, ADownloadedButUnparsedBookIsParsedAtTheNextStart)
{
    TempHome home;
    InstallBookItemParser();
    int bookId = 0;
    {
        auto window = std::make_unique<TFrmMain>(Quiet());
        const int author = window->Data().GetOrAddBookAuthor("Ann Lee");
        bookId = window->Data().GetOrAddBook(author, "Road", 0, 0, "http://127.0.0.1:1/b/1/download");
        window->SetSessionEnding(true);
        window->close();
    }
    QDir().mkpath(home.File("mediacache"));
    QFile file(home.File(QStringLiteral("mediacache/Ann Lee - Road - %1.fb2.zip").arg(bookId)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ZippedBook());
    file.close();

    auto window = std::make_unique<TFrmMain>(Quiet());
    window->show();
    ASSERT_TRUE(WaitFor(
        [&] {
            const auto* book = static_cast<const TPloxaBook*>(ItemRegistry->BookList.FindById(bookId));
            return book && book->Details().CoverState == 1;
        },
        20000));
    const auto* book = static_cast<const TPloxaBook*>(ItemRegistry->BookList.FindById(bookId));
    const TBookDetails details = book->Details();
    EXPECT_TRUE(details.Parsed);
    EXPECT_TRUE(book->HasCoverFile());
    EXPECT_TRUE(details.Annotation.contains("A long way home."));
    window->SetSessionEnding(true);
    window->close();
    TPloxaBook::SetParser({});
}
