// The books mode's window parts: the reader with its position file and bar, the locator
// dialog against a reference library on loopback, and the book and author rows.
#include "books/fb2bookformaterror.h"
#include "books/fb2document.h"
#include "items/ploxabook.h"
#include "items/ploxabooksfolder.h"
#include "net/downloadmanager.h"
#include "shell/books/bookpage.h"
#include "shell/books/frmbooksearch.h"
#include "shell/books/frmfb2viewer.h"
#include "shell/books/readerposition.h"
#include "shell/common/inifile.h"
#include "shell/lists/rowcontent.h"
#include "shellfixture.h"
#include "support/referencelibrary.h"
#include "support/testhttpserver.h"
#include "support/waitfor.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>

namespace {

// Writes bytes over any file at path. An ASSERT in this void helper ends only the helper, so the
// calling test goes on after a failed open.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A long plain book: enough chapters that the view scrolls far.
QByteArray LongBook(const QString& title)
{
    // Forty chapters of eight wrapping paragraphs each give far more text than one 500 by 400
    // window shows, so the view has a long scroll range.
    QString body;
    for (int chapter = 1; chapter <= 40; ++chapter) {
        body += QStringLiteral("<section><title><p>Chapter %1</p></title>").arg(chapter);
        for (int paragraph = 0; paragraph < 8; ++paragraph)
            body +=
                QStringLiteral("<p>Paragraph %1 of chapter %2, with enough words to wrap at least once in a "
                               "window of modest width.</p>")
                    .arg(paragraph)
                    .arg(chapter);
        body += QStringLiteral("</section>");
    }
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?><FictionBook "
               "xmlns=\"http://www.gribuse.info/fictionbook/2.0\" xmlns:l=\"http://www.w3.org/1999/xlink\">"
               "<description><title-info><book-title>%1</book-title><author><first-name>Ann</first-name>"
               "<last-name>Lee</last-name></author></title-info></description><body>%2</body></FictionBook>")
        .arg(title, body)
        .toUtf8();
}

TEST(ReaderPosition, RulesOfThePositionFileAndTheBar)
{
    // The position file takes the book's name with its .fb2 or .fb2.zip ending replaced by .pos.
    // The rest of the name, spaces and dashes included, stays.
    EXPECT_EQ(PositionFileName("/m/Ann - Road - 7.fb2.zip"), "/m/Ann - Road - 7.fb2.pos");
    EXPECT_EQ(PositionFileName("/m/plain.fb2"), "/m/plain.pos");
    struct TCase
    {
        int X, Width, Percent;
    };
    // PercentAt maps a click at X on a bar Width wide to a percent. Clicks past the end clamp to
    // 100, 199 of 200 already reads as 100, and a zero width gives 0.
    for (const TCase& c : QList<TCase>{{0, 200, 0},
                                       {1, 200, 0},
                                       {3, 200, 2},
                                       {5, 200, 2},
                                       {199, 200, 100},
                                       {250, 200, 100},
                                       {10, 0, 0}})
        EXPECT_EQ(PercentAt(c.X, c.Width), c.Percent) << c.X << "/" << c.Width;
    // ScrollValueForPercent drops the fraction: half of 977 is 488.5, read as 488, while 100
    // percent gives the maximum itself.
    EXPECT_EQ(ScrollValueForPercent(100, 977), 977);
    EXPECT_EQ(ScrollValueForPercent(50, 977), 488);

    QTemporaryDir dir;
    const QString pos = dir.filePath("b.pos");
    // A missing file, text that is not a number, an empty file, a negative number and a number
    // followed by letters all read as position 0.
    EXPECT_EQ(ReadPosition(pos), 0);
    for (const QByteArray& junk :
         {QByteArray("not a number"), QByteArray(""), QByteArray("-40"), QByteArray("12abc")}) {
        WriteFile(pos, junk);
        EXPECT_EQ(ReadPosition(pos), 0) << junk.constData();
    }
    // The value is past the 32-bit range, so the file must keep a 64-bit position. Writing into a
    // folder that does not exist reports false.
    ASSERT_TRUE(WritePosition(pos, 123456789012LL));
    EXPECT_EQ(ReadPosition(pos), 123456789012LL);
    EXPECT_FALSE(WritePosition(dir.filePath("no/such/folder/b.pos"), 5));
}

class BookReaderTest : public ShellDataTest
{
protected:
    BookReaderTest() : Ini(Home.File("ploxa.ini"))
    {
        BookFile = Home.File("Ann Lee - Road - 7.fb2");
        WriteFile(BookFile, LongBook("Road"));
    }

    // Opens the reader through OpenBookReader with a cache folder under Home. It then lets queued
    // events run, so the resize and layout are done before any position is read.
    TFrmFB2Viewer* Open()
    {
        TFrmFB2Viewer* reader = OpenBookReader(Home.File("cache/"), BookFile, Ini, TReaderLook());
        reader->resize(500, 400);
        QCoreApplication::processEvents();
        return reader;
    }

    TIniFile Ini;
    QString BookFile;
};

TEST_F(BookReaderTest, ClosingAndOpeningAgainComesBackToTheSamePlace)
{
    TFrmFB2Viewer* reader = Open();
    EXPECT_TRUE(reader->windowTitle().endsWith(" - Book Reader - Road"));
    EXPECT_EQ(reader->SavedPosition(), 0);
    // JumpToPercent must write the position file at once: the file is checked before the window is
    // closed.
    reader->JumpToPercent(60);
    const qint64 place = reader->CurrentPosition();
    EXPECT_GT(place, 0);
    EXPECT_EQ(ReadPosition(PositionFileName(BookFile)), place);
    reader->close();
    QCoreApplication::processEvents();

    // The second window reads the position file and scrolls there on open, so both its saved and
    // its current position equal the place left.
    TFrmFB2Viewer* again = Open();
    EXPECT_EQ(again->SavedPosition(), place);
    EXPECT_EQ(again->CurrentPosition(), place);

    // Scrolled and closed before the position was written: closing keeps it.
    QScrollBar* scroll = again->View()->verticalScrollBar();
    // A fifth of the range is well away from the 60 percent place, so the position that closing
    // writes must differ from it.
    scroll->setValue(scroll->maximum() / 5);
    const qint64 scrolled = again->CurrentPosition();
    EXPECT_NE(scrolled, place);
    again->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(ReadPosition(PositionFileName(BookFile)), scrolled);
}

TEST_F(BookReaderTest, AFontChangeKeepsTheReadingPosition)
{
    TFrmFB2Viewer* reader = Open();
    reader->JumpToPercent(45);
    const qint64 place = reader->CurrentPosition();
    const int scrollBefore = reader->View()->verticalScrollBar()->value();
    // A larger font rewraps the text, so the scroll value must move while the character position
    // at the top stays close to where it was.
    reader->SetBodyFont(QStringLiteral("Arial"), 20);
    EXPECT_NE(reader->View()->verticalScrollBar()->value(), scrollBefore);
    // The top line may start a few characters earlier after rewrapping, never a screen away.
    EXPECT_LE(qAbs(reader->CurrentPosition() - place), 120);

    // Ctrl and minus makes the text smaller, at the same place too.
    const int scrollAt20 = reader->View()->verticalScrollBar()->value();
    // Six Ctrl and minus key presses go to the view itself. Smaller text makes the document
    // shorter, so the same place sits at a lower scroll value.
    for (int n = 0; n < 6; ++n) {
        QKeyEvent smaller(QEvent::KeyPress, Qt::Key_Minus, Qt::ControlModifier, "-");
        QApplication::sendEvent(reader->View(), &smaller);
    }
    EXPECT_LT(reader->View()->verticalScrollBar()->value(), scrollAt20);
    EXPECT_LE(qAbs(reader->CurrentPosition() - place), 120);
    reader->close();
}

TEST_F(BookReaderTest, TheBarsRightEndReachesTheVeryEnd)
{
    TFrmFB2Viewer* reader = Open();
    // At 100 percent the scroll bar must sit at its maximum, not one step short, and the shown
    // percent must read 100.
    reader->JumpToPercent(100);
    QScrollBar* scroll = reader->View()->verticalScrollBar();
    EXPECT_GT(scroll->maximum(), 0);
    EXPECT_EQ(scroll->value(), scroll->maximum());
    EXPECT_EQ(reader->PercentShown(), 100);
    reader->close();
}

TEST_F(BookReaderTest, APlacementWiderThanTheDesktopIsIgnored)
{
    // A stored width 100 pixels past the available desktop makes the whole placement ignored. The
    // height becomes three quarters of the desktop, or the minimum height if that is larger, and
    // the window is centred on the desktop.
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    Ini.WriteInteger("BookReaderPosition", "Left", 10);
    Ini.WriteInteger("BookReaderPosition", "Top", 10);
    Ini.WriteInteger("BookReaderPosition", "Width", desktop.width() + 100);
    Ini.WriteInteger("BookReaderPosition", "Height", 300);
    TFrmFB2Viewer reader(Home.File("cache/"), BookFile, Ini, TReaderLook());
    EXPECT_EQ(reader.height(), qMax(reader.minimumHeight(), desktop.height() * 3 / 4));
    EXPECT_LE(reader.width(), qMax(reader.minimumWidth(), desktop.width()));
    EXPECT_EQ(reader.geometry().center(), desktop.center());

    // With a width of 450 the stored placement fits and is used as stored, 450 by 300.
    Ini.WriteInteger("BookReaderPosition", "Width", 450);
    TFrmFB2Viewer placed(Home.File("cache/"), BookFile, Ini, TReaderLook());
    EXPECT_EQ(placed.geometry().size(), QSize(450, 300));
}

TEST_F(BookReaderTest, ADamagedBookRaisesAndLeavesNoWindow)
{
    // An unclosed description element makes loading throw EFB2BookFormatError. The count of
    // top-level widgets must not change, so no reader window is left behind.
    WriteFile(BookFile, "<FictionBook><description>");
    const int before = int(QApplication::topLevelWidgets().size());
    EXPECT_THROW(OpenBookReader(Home.File("cache/"), BookFile, Ini, TReaderLook()), EFB2BookFormatError);
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), before);
}

TEST(BookReaderPage, ImagesShowTheirExtractedFilesAndNotesFollowTheText)
{
    QTemporaryDir dir;
    const QString book = dir.filePath("b.fb2");
    WriteFile(book,
              QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><FictionBook "
                         "xmlns=\"http://www.gribuse.info/fictionbook/2.0\" "
                         "xmlns:l=\"http://www.w3.org/1999/xlink\"><description><title-info>"
                         "<book-title>A &lt;b&gt;</book-title><coverpage><image l:href=\"#c\"/></coverpage>"
                         "</title-info></description><body><p>x<image l:href=\"#p\"/>"
                         "<image l:href=\"#gone\"/><a l:href=\"#n1\" type=\"note\">1</a></p></body>"
                         "<body name=\"notes\"><section id=\"n1\"><p>Note one</p></section></body>"
                         "<binary id=\"c\" content-type=\"image/png\">iVBORw0KGgo=</binary>"
                         "<binary id=\"p\" content-type=\"image/png\">iVBORw0KGgo=</binary></FictionBook>"));
    // The page must show picture p by the URL of its extracted file and drop the image whose
    // binary gone does not exist. It must escape the title's markup and place the note link before
    // the note's anchor from the notes body.
    TFB2Document document;
    document.ExtractFolder = dir.filePath("x/");
    document.LoadFromFile(book);
    const QString page = BookReaderPage(document, "Serif");
    const QString pictureUrl =
        QUrl::fromLocalFile(document.BinaryById("p")->FileName).toString(QUrl::FullyEncoded);
    EXPECT_TRUE(page.contains("<img src=\"" + pictureUrl + "\">")) << page.toStdString();
    EXPECT_TRUE(page.contains("A &lt;b&gt;</span>"));
    EXPECT_FALSE(page.contains("#gone"));
    EXPECT_FALSE(page.contains("#p\""));
    EXPECT_LT(page.indexOf("href=\"#n1\""), page.indexOf("<a name=\"n1\"></a><p>Note one</p>"));
}

TEST(BookReaderPage, WidePicturesAreScaledDownAndTheCoverSitsBesideTheTitle)
{
    // A 1200 by 300 picture is four times as wide as it is high. As the cover it is scaled to 200
    // by 50 beside the title, and in the text to 560 by 140.
    QImage wide(1200, 300, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    wide.save(&buffer, "PNG");
    QTemporaryDir dir;
    const QString book = dir.filePath("w.fb2");
    WriteFile(book,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><FictionBook "
              "xmlns=\"http://www.gribuse.info/fictionbook/2.0\" xmlns:l=\"http://www.w3.org/1999/xlink\">"
              "<description><title-info><book-title>Wide</book-title><coverpage><image l:href=\"#c\"/>"
              "</coverpage></title-info></description><body><p>x<image l:href=\"#c\"/></p></body>"
              "<binary id=\"c\" content-type=\"image/png\">" +
                  png.toBase64() + "</binary></FictionBook>");
    TFB2Document document;
    document.ExtractFolder = dir.filePath("x/");
    document.LoadFromFile(book);
    const QString page = BookReaderPage(document, "Serif");
    const QString url = QUrl::fromLocalFile(document.BinaryById("c")->FileName).toString(QUrl::FullyEncoded);
    EXPECT_TRUE(page.contains("<td><img src=\"" + url +
                              "\" width=\"200\" height=\"50\"></td>"
                              "<td valign=\"top\" style=\"padding-left:10px\"><span"))
        << page.toStdString();
    EXPECT_TRUE(page.contains("x<img src=\"" + url + "\" width=\"560\" height=\"140\">"))
        << page.toStdString();
}

TEST(BookSearchDialog, FindListsTheHitsAndDownloadReturnsTheTickedOnes)
{
    // The reference library holds two books by Ann Lee and one by Bob, so the query ann finds two
    // hits, each listed as author and title.
    TReferenceLibrary library({{"Ann Lee", {{"Road", "zip"}, {"Sea", "zip"}}}, {"Bob", {{"Hills", "zip"}}}});
    TTestHttpServer server(TTestHttpServer::EScheme::Http, [&](httplib::Server& s) { library.Install(s); });
    QTemporaryDir temp;
    TDownloadManager manager(temp.path());
    manager.Resume();
    TFrmBookSearch dialog(manager, server.BaseUrl(), nullptr);

    dialog.QueryEdit()->setText("ann");
    dialog.Find();
    // Find disables its button while the search runs and enables it again when the results arrive.
    // WaitFor gives that up to 10000 milliseconds.
    EXPECT_FALSE(dialog.FindButton()->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return dialog.FindButton()->isEnabled(); }, 10000));
    ASSERT_EQ(dialog.HitList()->count(), 2);
    EXPECT_EQ(dialog.HitList()->item(0)->text(), "Ann Lee. Road");
    EXPECT_TRUE(dialog.DownloadButton()->isEnabled());
    EXPECT_TRUE(dialog.StatusText().startsWith("Found 2 books"));
    EXPECT_TRUE(dialog.CheckedBooks().isEmpty());
    // Ticking all and then unticking the first hit leaves only Sea among the checked books.
    dialog.SetAllChecked(true);
    dialog.HitList()->item(0)->setCheckState(Qt::Unchecked);
    ASSERT_EQ(dialog.CheckedBooks().size(), 1);
    EXPECT_EQ(dialog.CheckedBooks().first().Title, "Sea");

    // Enter in the query searches once and files nothing.
    dialog.show();
    dialog.QueryEdit()->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(dialog.QueryEdit(), &enter);
    EXPECT_FALSE(dialog.FindButton()->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return dialog.FindButton()->isEnabled(); }, 10000));
    EXPECT_TRUE(dialog.isVisible());
    // Two requests in all, the Find above and this Enter, and the dialog is still visible, so
    // Enter did not close it.
    EXPECT_EQ(server.RequestsTo("/booksearch").size(), 2);

    dialog.QueryEdit()->setText("nothing like it");
    dialog.Find();
    ASSERT_TRUE(WaitFor([&] { return dialog.FindButton()->isEnabled(); }, 10000));
    // A query with no hits empties the list, disables Download and shows the not-found text.
    EXPECT_EQ(dialog.HitList()->count(), 0);
    EXPECT_FALSE(dialog.DownloadButton()->isEnabled());
    EXPECT_EQ(dialog.StatusText(), "Books, suitable to your request, not found.");
}

class BookRowsTest : public ShellDataTest
{
protected:
    // Creates a book owned by Books and listed as a child of author. Ids start at 11 and rise by
    // one per book.
    TPloxaBook* AddBook(TPloxaBookAuthor* author, const QString& title)
    {
        Books.push_back(std::make_unique<TPloxaBook>());
        TPloxaBook* book = Books.back().get();
        book->Id = 10 + int(Books.size());
        book->Name = title;
        book->AuthorName = author->Name;
        author->Children.Add(book);
        return book;
    }
    // Declared first, so the books leave its list before it goes.
    TPloxaBookAuthor Author;
    std::vector<std::unique_ptr<TPloxaBook>> Books;
};

TEST_F(BookRowsTest, BookAndAuthorRowsShowDownloadsAndFiles)
{
    TPloxaBookAuthor& author = Author;
    author.Id = 3;
    author.Name = "Ann Lee";
    // A 2048 byte file at the book's own file name marks it as on disk. The row then shows the
    // Downloaded icon, a caption with a parenthesis after the title and the author's name on the
    // right.
    TPloxaBook* onDisk = AddBook(&author, "Road");
    WriteFile(onDisk->BookFileName(), QByteArray(2048, 'z'));
    TPloxaBook* busy = AddBook(&author, "Sea");
    // A book both downloading and queued shows only the downloading line with its progress, 1024
    // of 4096 received.
    busy->BookDownloading = true;
    busy->BookQueued = true;
    busy->DownloadReceived = 1024;
    busy->DownloadTotal = 4096;
    TPloxaBook* queued = AddBook(&author, "Hills");
    queued->BookQueued = true;
    TPloxaBook* failed = AddBook(&author, "Wind");
    failed->DownloadError = "Not found";

    const TRowContext context{EWorkMode::Books, nullptr, Db.get(), nullptr};
    const TRowContent disk = ItemRowContent(onDisk, context);
    EXPECT_EQ(disk.Icon, EIcon::Downloaded);
    EXPECT_TRUE(disk.Caption.startsWith("Road (")) << disk.Caption.toStdString();
    EXPECT_TRUE(disk.ExtraLines.isEmpty());
    ASSERT_FALSE(disk.Right.isEmpty());
    EXPECT_EQ(disk.Right.first().Text, "Ann Lee");

    const TRowContent downloading = ItemRowContent(busy, context);
    EXPECT_EQ(downloading.Icon, EIcon::Book);
    EXPECT_EQ(downloading.ExtraLines, QStringList{"Downloading book: " + busy->DownloadProgressText()});
    EXPECT_EQ(ItemRowContent(queued, context).ExtraLines, QStringList{"Book download queued"});
    EXPECT_EQ(ItemRowContent(failed, context).ExtraLines.size(), 1);
    // RowExtraLines counts the lines under the caption: one for the downloading book, none for the
    // book on disk.
    EXPECT_EQ(RowExtraLines(busy, false), 1);
    EXPECT_EQ(RowExtraLines(onDisk, false), 0);

    // The author row sums its books' downloads into one line. Once busy stops downloading the
    // author has no extra line, so the queued and failed books alone add none.
    const TRowContent authorRow = CategoryRowContent(&author, context);
    ASSERT_EQ(authorRow.ExtraLines.size(), 1);
    EXPECT_TRUE(authorRow.ExtraLines.first().startsWith("Downloading books: "))
        << authorRow.ExtraLines.first().toStdString();
    EXPECT_EQ(RowExtraLines(&author, true), 1);
    busy->BookDownloading = false;
    EXPECT_EQ(RowExtraLines(&author, true), 0);
}

} // namespace
