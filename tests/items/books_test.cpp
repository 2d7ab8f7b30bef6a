// Book authors and books: loading, names, and the parsing step with a stand-in parser.
#include "itemsfixture.h"

#include "items/categorysetup.h"
#include "items/ploxabook.h"
#include "items/ploxabooksfolder.h"

#include <QFile>

#include <stdexcept>

class BooksTest : public ItemsTest
{
protected:
    // The parser is static on TPloxaBook, so each test's destructor clears it; otherwise a stub
    // would stay set for later tests.
    ~BooksTest() override { TPloxaBook::SetParser({}); }

    TPloxaBookAuthor* Author(int id)
    {
        // A registry lookup by id cast to an author. An id that is not found gives null.
        return static_cast<TPloxaBookAuthor*>(Registry->BookAuthorList.FindById(id));
    }
    TPloxaBook* Book(int id) { return static_cast<TPloxaBook*>(Registry->BookList.FindById(id)); }
    // Creates or truncates an empty file; if the file cannot be opened, the test fails.
    void Touch(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
};

TEST_F(BooksTest, AuthorsLoadTheirBooksWithSequences)
{
    // The Recent categories are created first, so the author list already holds that entry at
    // index 0.
    CreateRecentCategories();
    const int author = Db->GetOrAddBookAuthor("Leo Tolstoy");
    const int sequence = Db->GetOrAddBookSequence("Collected works");
    const int inSequence = Db->GetOrAddBook(author, "War and Peace", 3, sequence, "http://lib/1");
    const int alone = Db->GetOrAddBook(author, "Resurrection", 0, 0, "http://lib/2");
    // The first load adds the one new author. Loading by that author's id then adds nothing.
    EXPECT_EQ(LoadBookAuthors(), 1);
    EXPECT_EQ(LoadBookAuthors(author), 0); // already listed
    EXPECT_EQ(Registry->BookAuthorList.GetAt(0)->Id, RecentCategoryId);

    TPloxaBookAuthor* loaded = Author(author);
    loaded->AddPendingLoad(LoadMode::Everything);
    // Loading everything adds both books and sets LoadState to 2.
    EXPECT_EQ(loaded->RunPendingLoads(), 2);
    EXPECT_EQ(loaded->LoadState, 2);
    // A book in a sequence shows ", #number sequence" after its title. A book with number 0 and no
    // sequence shows the title alone.
    EXPECT_EQ(Book(inSequence)->GetDisplayName(), "War and Peace, #3 Collected works");
    EXPECT_EQ(Book(alone)->GetDisplayName(), "Resurrection");
    EXPECT_EQ(Book(alone)->AuthorName, "Leo Tolstoy");
    // The file name is "author - title - id.fb2.zip" in the media folder; the row id gives
    // same-titled books distinct names.
    EXPECT_EQ(Book(inSequence)->BookFileName(),
              MediaFolder() + "Leo Tolstoy - War and Peace - " + QString::number(inSequence) + ".fb2.zip");
    EXPECT_FALSE(Book(alone)->IsDownloaded());
    EXPECT_FALSE(Book(alone)->HasCoverFile()); // no cover image: not the media folder itself
}

TEST_F(BooksTest, ParsingStoresCoverAnnotationAndSequence)
{
    const int author = Db->GetOrAddBookAuthor("Author");
    const int id = Db->GetOrAddBook(author, "Title", 0, 0, "");
    LoadBookAuthors();
    Author(author)->LoadChildren(LoadMode::Everything);
    TPloxaBook* book = Book(id);
    EXPECT_TRUE(book->NeedsParsing());

    // Without a parser the book stays unparsed.
    EXPECT_EQ(book->LoadChildren(LoadMode::Everything), 0);
    EXPECT_FALSE(book->Parsed);

    int calls = 0;
    // A stub that returns a cover, a two-line annotation and number 2 in "Saga". It also checks
    // that it gets the book's file and the media folder.
    TPloxaBook::SetParser([&](const QString& file, const QString& folder) {
        ++calls;
        EXPECT_EQ(file, book->BookFileName());
        EXPECT_EQ(folder, MediaFolder());
        TBookParseResult result;
        result.CoverImage = "cover.jpg";
        result.Annotation = "Line one\nLine two";
        result.HasSequence = true;
        result.SequenceName = "Saga";
        result.SequenceNumber = 2;
        return result;
    });
    book->LoadChildren(LoadMode::Everything);
    EXPECT_TRUE(book->Parsed);
    // 1 marks a parsed book with a cover.
    EXPECT_EQ(book->CoverState, 1);
    EXPECT_EQ(book->GetDisplayName(), "Title, #2 Saga");
    EXPECT_EQ(book->SequenceId, Db->ScalarInt("SELECT id FROM ploxa_book_sequence WHERE name = 'Saga'"));
    // The columns joined together: is_parsed 1, is_cover_image 1, cover_image "cover.jpg", then
    // sequence number 2.
    EXPECT_EQ(
        Db->ScalarStr(
            "SELECT is_parsed || is_cover_image || cover_image || sequence FROM ploxa_book WHERE id = ?",
            {id}),
        "11cover.jpg2");
    EXPECT_EQ(Db->ScalarStr("SELECT annotation FROM ploxa_book WHERE id = ?", {id}), "Line one\nLine two");

    // Parsed with a cover whose file is missing: parsed again; once the file exists, not.
    EXPECT_TRUE(book->NeedsParsing());
    book->LoadChildren(LoadMode::Everything);
    // The cover file was missing, so the second load called the parser again.
    EXPECT_EQ(calls, 2);
    Touch(book->CoverFileName());
    EXPECT_FALSE(book->NeedsParsing());
    book->LoadChildren(LoadMode::Everything);
    EXPECT_EQ(calls, 2);
}

TEST_F(BooksTest, BookWithoutCoverIsParsedOnceAndFailuresChangeNothing)
{
    const int author = Db->GetOrAddBookAuthor("Author");
    const int plain = Db->GetOrAddBook(author, "Plain", 0, 0, "");
    const int broken = Db->GetOrAddBook(author, "Broken", 0, 0, "");
    LoadBookAuthors();
    Author(author)->LoadChildren(LoadMode::Everything);
    // A stub that throws for the Broken book and returns an empty result for any other book.
    TPloxaBook::SetParser([&](const QString& file, const QString&) -> TBookParseResult {
        if (file.contains("Broken"))
            throw std::runtime_error("not a book");
        return {};
    });
    Book(plain)->LoadChildren(LoadMode::Everything);
    // An empty result gives CoverState 2, meaning no cover. The book then counts as parsed for
    // good.
    EXPECT_EQ(Book(plain)->CoverState, 2);
    EXPECT_FALSE(Book(plain)->NeedsParsing());

    Book(broken)->LoadChildren(LoadMode::Everything);
    // A throwing parser leaves the item unparsed, with CoverState still 0, and its row is never
    // marked parsed.
    EXPECT_FALSE(Book(broken)->Parsed);
    EXPECT_EQ(Book(broken)->CoverState, 0);
    EXPECT_EQ(RowCount("SELECT COUNT(*) FROM ploxa_book WHERE id = ? AND is_parsed = 1", {broken}), 0);
}
