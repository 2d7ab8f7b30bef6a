// A downloaded book's detail load reads its cover, annotation and sequence through the FB2 parser.
#include "books/bookitemparser.h"
#include "fb2testbooks.h"
#include "items/categorysetup.h"
#include "items/itemsfixture.h"
#include "items/ploxabooksfolder.h"

#include <QFile>

namespace {

class BookItemParserTest : public ItemsTest
{
protected:
    // The constructor installs the book item parser for each test, and the destructor resets
    // TPloxaBook's parser to an empty value so no later test inherits it.
    BookItemParserTest() { InstallBookItemParser(); }
    ~BookItemParserTest() override { TPloxaBook::SetParser({}); }

    // Files a book under "Author" in the database, reloads the author list and that author's
    // children, and returns the book object the registry then holds; both casts assume the lookups
    // find the new rows.
    TPloxaBook* LoadBook(const QString& title)
    {
        const int author = Db->GetOrAddBookAuthor("Author");
        const int id = Db->GetOrAddBook(author, title, 0, 0, "");
        LoadBookAuthors();
        auto* folder = static_cast<TPloxaBookAuthor*>(Registry->BookAuthorList.FindById(author));
        folder->LoadChildren(LoadMode::Everything);
        return static_cast<TPloxaBook*>(Registry->BookList.FindById(id));
    }
};

TEST_F(BookItemParserTest, ADownloadedBookGetsItsCoverAnnotationAndSequence)
{
    TPloxaBook* book = LoadBook("Road");
    // The archive goes where the book says its file lives, so the detail load finds it as a
    // downloaded book.
    WriteZip(book->BookFileName(), {{"road.fb2", SampleBook()}});
    book->LoadChildren(LoadMode::Everything);

    EXPECT_TRUE(book->Parsed);
    EXPECT_EQ(book->CoverState, 1);
    EXPECT_TRUE(book->HasCoverFile());
    EXPECT_TRUE(book->CoverFileName().startsWith(MediaFolder()));
    EXPECT_EQ(book->SequenceName, QStringLiteral("Звёздный цикл"));
    EXPECT_EQ(book->SequenceNumber, 3);
    // The annotation keeps paragraph text without tags, each paragraph ending in a newline.
    EXPECT_FALSE(book->Annotation.contains("<p>", Qt::CaseInsensitive));
    EXPECT_TRUE(book->Annotation.contains("Second line.\n")) << book->Annotation.toStdString();
    EXPECT_EQ(RowCount("SELECT is_parsed FROM ploxa_book WHERE id = ?", {book->Id}), 1);
    EXPECT_FALSE(book->NeedsParsing());
}

TEST_F(BookItemParserTest, ABrokenFileLeavesTheBookUnparsed)
{
    TPloxaBook* book = LoadBook("Broken");
    // Only the first four bytes look like a zip header; the rest cannot be unpacked.
    WriteBytes(book->BookFileName(), "PK\x03\x04 not really a zip");
    book->LoadChildren(LoadMode::Everything);
    EXPECT_FALSE(book->Parsed);
    EXPECT_EQ(book->CoverState, 0);
    EXPECT_EQ(RowCount("SELECT IFNULL(is_parsed, 0) FROM ploxa_book WHERE id = ?", {book->Id}), 0);
}

} // namespace
