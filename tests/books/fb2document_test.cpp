// Loading well-formed books: description, body HTML, binaries and encodings.
#include "books/fb2document.h"
#include "fb2testbooks.h"
#include "util/translate.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FB2DocumentTest : public ::testing::Test
{
protected:
    // Inputs live under in/ and written images under out/, so a test can list what loading
    // created.
    QString In(const QString& name) const { return Dir.filePath(QStringLiteral("in/") + name); }
    QString Out() const { return Dir.filePath(QStringLiteral("out")); }

    // Loads xml from a file named name; returns the error detail, empty on success.
    QString Load(const QByteArray& xml, const QString& name = QStringLiteral("book.fb2"))
    {
        // The book is written to a file first, so every case goes through LoadFromFile with a real
        // path.
        WriteBytes(In(name), xml);
        try {
            Doc.LoadFromFile(In(name));
            return QString();
        } catch (const EFB2BookFormatError& error) {
            // An error with no detail still comes back non-empty as "?", so only success returns
            // an empty string.
            return error.Detail().isEmpty() ? QStringLiteral("?") : error.Detail();
        }
    }

    QTemporaryDir Dir;
    TFB2Document Doc;
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // An unreadable or missing file reads as empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(FB2DocumentTest, ReadsTheDescription)
{
    // The sample is read straight from its file, not from an archive.
    Doc.LoadFromFile(SampleBookPath());
    EXPECT_EQ(Doc.Encoding, "UTF-8");
    const TFB2TitleInfo& title = Doc.Description.TitleInfo;
    EXPECT_EQ(title.BookTitle, QStringLiteral("Дорога & звёзды"));
    ASSERT_EQ(title.Genres.size(), 2);
    EXPECT_EQ(title.Genres[1].Value, "adventure");
    ASSERT_EQ(title.Authors.size(), 2);
    EXPECT_EQ(title.Authors[0].FirstName, QStringLiteral("Анна"));
    EXPECT_EQ(title.Authors[0].MiddleName, QStringLiteral("Петровна"));
    EXPECT_EQ(title.Authors[0].LastName, QStringLiteral("Смирнова"));
    EXPECT_EQ(title.Authors[0].Id, "a-1");
    EXPECT_EQ(title.Authors[0].HomePages.value(0).Value, "https://example.org/anna");
    EXPECT_EQ(title.Authors[0].Emails.value(0).Value, "anna@example.org");
    EXPECT_EQ(title.Authors[1].Nickname, "Ghost");
    // Only direct "p" children, as plain text, escaped.
    EXPECT_EQ(title.Annotation, "<p>First line &lt;of&gt; text.</p><p>Second line.</p>");
    // AnnotationText drops the tags, turns the escapes back into characters and ends every
    // paragraph with a newline.
    EXPECT_EQ(title.AnnotationText(), "First line <of> text.\nSecond line.\n");
    EXPECT_EQ(title.Keywords, "stars, road");
    EXPECT_EQ(title.Date, "2001");
    ASSERT_EQ(title.Coverpage.Images.size(), 1);
    EXPECT_EQ(title.Coverpage.Images[0].Href, "#cover.jpg");
    EXPECT_EQ(title.Lang, "ru");
    EXPECT_EQ(title.SrcLang, "en");
    EXPECT_EQ(title.Translators.value(0).LastName, "Petrov");
    ASSERT_EQ(title.Sequences.size(), 2);
    EXPECT_EQ(title.Sequences[0].Name, QStringLiteral("Звёздный цикл"));
    // Sequence numbers stay text; a sequence without one leaves Number empty.
    EXPECT_EQ(title.Sequences[0].Number, "3");
    EXPECT_EQ(title.Sequences[1].Name, "Extra");
    EXPECT_TRUE(title.Sequences[1].Number.isEmpty());

    const TFB2DocumentInfo& document = Doc.Description.DocumentInfo;
    EXPECT_EQ(document.Authors.value(0).Nickname, "maker");
    EXPECT_EQ(document.ProgramUsed, "FictionBook Editor");
    EXPECT_EQ(document.SrcUrls.value(0).Value, "https://example.org/src");
    EXPECT_EQ(document.SrcOcr, "scan");
    EXPECT_EQ(document.Id, "doc-42");
    EXPECT_EQ(document.Version, "1.1");
    // The history keeps its paragraphs as markup, like the annotation.
    EXPECT_EQ(document.History, "<p>1.0 first</p><p>1.1 fixes</p>");
    EXPECT_EQ(document.Publishers.value(0).Value, "Club");

    const TFB2PublishInfo& publish = Doc.Description.PublishInfo;
    EXPECT_EQ(publish.BookName, "Road and stars");
    EXPECT_EQ(publish.Publisher, "House");
    EXPECT_EQ(publish.City, "Moscow");
    EXPECT_EQ(publish.Year, "2001");
    EXPECT_EQ(publish.Isbn, "5-00-000000-0");
    EXPECT_EQ(publish.Sequences.value(0).Number, "12");
}

TEST_F(FB2DocumentTest, TurnsTheBodyIntoHtml)
{
    Doc.LoadFromFile(SampleBookPath());
    const TFB2Section& body = Doc.Body;
    // The body is level 1 and each nested section one deeper; SectionCount counts every section
    // below the body, here two top ones and one inside the first.
    EXPECT_EQ(body.Level, 1);
    EXPECT_EQ(body.SectionCount(), 3);
    ASSERT_EQ(body.Epigraphs.size(), 1);
    EXPECT_EQ(body.Epigraphs[0].Text, "<p>To be</p><p>or not</p>");
    EXPECT_EQ(body.Epigraphs[0].TextAuthor, "W. S.");
    ASSERT_EQ(body.Images.size(), 1);
    const TFB2Image& image = body.Images[0];
    EXPECT_EQ(image.Href, "#pic.png");
    EXPECT_EQ(image.Alt, "map");
    EXPECT_EQ(image.Id, "img1");
    EXPECT_EQ(image.Title, "Map");
    EXPECT_EQ(image.ImageType, "imageType");
    ASSERT_EQ(body.Sections.size(), 2u);
    EXPECT_EQ(body.Sections[0].Sections.at(0).Level, 3);
    // A section at level N puts its title in hN and its subtitles one level lower; an epigraph
    // becomes a blockquote of italic text with its author set right, an image a centred paragraph,
    // an empty line a <br clear="all">, and text is escaped.
    EXPECT_EQ(body.ToHtml().toStdString(),
              QStringLiteral(
                  "<h1><p>Дорога</p></h1>"
                  "<blockquote><i><p>To be</p><p>or not</p></i>"
                  "<p align=\"right\">W. S.</p></blockquote><p align=\"center\"><img src=\"#pic.png\"></p>"
                  "<h2><p>Chapter One</p></h2>"
                  "<p>Hello <em>big</em> world.</p><p>Tom &amp; Jerry &lt;3</p>"
                  "<h3>* * *</h3><br clear=\"all\">"
                  "<i><p style=\"margin-left:2em\">Line one<br>Line two<br></p></i>"
                  "<h3><p>Chapter 1.1</p></h3><p>Deep <a href=\"#n1\">text</a>.</p><h4>Deeper</h4>"
                  "<p>Untitled section.</p>")
                  .toStdString());
}

TEST_F(FB2DocumentTest, ConvertsContentMarkup)
{
    struct TCase
    {
        const char* Body;
        const char* Html;
    };
    // Each body is placed in a minimal book; body sections start at level 2, so a section title is
    // h2 and a subtitle in a nested section h4.
    const TCase cases[] = {
        // One section, a one-paragraph title and two paragraphs.
        {"<section><title><p>T</p></title><p>a</p><p>b</p></section>", "<h2><p>T</p></h2><p>a</p><p>b</p>"},
        {"<section><section><subtitle>s</subtitle></section></section>", "<h4>s</h4>"},
        {"<p>x</p><empty-line/><p>y</p>", "<p>x</p><br clear=\"all\"><p>y</p>"},
        // Text and inline elements stay in document order; unknown elements keep their text only.
        {"<p>a <strong>b</strong> c <emphasis>d <emphasis>e</emphasis></emphasis> f</p>",
         "<p>a <b>b</b> c <em>d <em>e</em></em> f</p>"},
        // Closing tags come back in order when several elements end at once, also around an
        // unknown element that adds only its content.
        {"<cite><p>a<emphasis>b<strong>c<x>d<emphasis>e</emphasis></x></strong></emphasis></p></cite><p>f</"
         "p>",
         "<cite><p>a<em>b<b>cd<em>e</em></b></em></p></cite><p>f</p>"},
        {"<cite><p>q</p><text-author>who</text-author></cite>",
         "<cite><p>q</p><p align=\"right\"><i>who</i></p></cite>"},
        {"<table><tr><td>1</td><td>2</td></tr></table>", "<table><tr><td>1</td><td>2</td></tr></table>"},
        // Epigraphs follow the section's title, their author escaped and set to the right.
        {"<section><title><p>T</p></title><epigraph><p>e</p><text-author>A &amp; B</text-author></epigraph>"
         "<p>x</p></section>",
         "<h2><p>T</p></h2><blockquote><i><p>e</p></i><p align=\"right\">A &amp; B</p></blockquote><p>x</p>"},
        // Loose text and unknown elements at the top of a section are left out.
        {"loose <strong>bold</strong><p>kept</p>", "<p>kept</p>"},
        // Markup-like text is escaped, CDATA is text.
        {"<p>&lt;b&gt;&amp;&quot;<![CDATA[<i>]]></p>", "<p>&lt;b&gt;&amp;&quot;&lt;i&gt;</p>"},
        // Names of content elements compare exactly.
        {"<P>upper</P><p>lower</p>", "<p>lower</p>"},
        {"<section><title><p>Not</p><empty-line/><p>me</p></title></section>",
         "<h2><p>Not</p><p>me</p></h2>"},
        // HTML has six heading levels.
        {"<section><section><section><section><section><section><title><p>7</p></title><subtitle>8</subtitle>"
         "</section></section></section></section></section></section>",
         "<h6><p>7</p></h6><h6>8</h6>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Body);
        // Each case must load without error before its HTML is compared; ASSERT stops the loop at
        // the first failing load.
        ASSERT_EQ(Load(BookXml("t", QString::fromUtf8(c.Body)).toUtf8()), QString());
        EXPECT_EQ(Doc.Body.ToHtml(), QString::fromUtf8(c.Html));
    }
}

TEST_F(FB2DocumentTest, WritesBinariesBesideTheBookName)
{
    // The book is zipped under a name ending in .fb2.zip, so it is read as an archive.
    const QString zipped = In(QStringLiteral("book.fb2.zip"));
    WriteZip(zipped, {{QStringLiteral("sample.fb2"), SampleBook()}});
    Doc.ExtractFolder = Out() + QStringLiteral("/cache/"); // created when missing
    Doc.LoadFromFile(zipped);

    ASSERT_EQ(Doc.BinaryCount(), 2);
    const TFB2Binary& cover = Doc.Binary(0);
    EXPECT_EQ(cover.Id, "cover.jpg");
    EXPECT_EQ(cover.ContentType, "image/jpeg");
    EXPECT_EQ(cover.BookPath, zipped);
    EXPECT_EQ(cover.Folder, Doc.ExtractFolder);
    // A written image is named after the book file, then a dash and the binary id, inside
    // ExtractFolder.
    EXPECT_EQ(cover.FileName, Out() + QStringLiteral("/cache/book.fb2.zip-cover.jpg"));
    EXPECT_TRUE(cover.Written);
    EXPECT_EQ(cover.Size, 9);
    // Size counts decoded bytes: nine for the cover; the second binary holds the PNG file
    // signature.
    EXPECT_EQ(ReadAll(cover.FileName), QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09"));
    EXPECT_EQ(ReadAll(Doc.Binary(1).FileName), QByteArray("\x89PNG\r\n\x1a\n"));
    // Only the images are written; the book itself is unpacked in memory.
    EXPECT_EQ(FilesBelow(Out()), QStringList({"cache/book.fb2.zip-cover.jpg", "cache/book.fb2.zip-pic.png"}));

    // Ids are looked up without regard to letter case; an unknown id gives null, and CoverBinary
    // returns the very object held at index 0.
    EXPECT_EQ(Doc.BinaryById(QStringLiteral("COVER.JPG")), &cover);
    EXPECT_EQ(Doc.BinaryById(QStringLiteral("missing")), nullptr);
    EXPECT_EQ(Doc.CoverBinary(), &cover);

    // Loading again replaces files that differ, keeps those that hold the image already, and
    // replaces a link even when it leads to the same bytes.
    WriteBytes(cover.FileName, "old");
    const QString picture = Doc.Binary(1).FileName;
    // The picture gets an old modification time; if the next load rewrote it, the time would
    // change.
    const QDateTime past(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(past, QFileDevice::FileModificationTime));
    }
    // The cover changed on disk, so it is rewritten to its nine bytes; the picture already holds
    // its bytes and keeps its old time.
    Doc.LoadFromFile(zipped);
    EXPECT_EQ(ReadAll(Doc.Binary(0).FileName).size(), 9);
    EXPECT_EQ(QFileInfo(picture).lastModified().toUTC(), past);

    const QString elsewhere = In(QStringLiteral("same.png"));
    WriteBytes(elsewhere, QByteArray("\x89PNG\r\n\x1a\n"));
    ASSERT_TRUE(QFile::remove(picture));
    // The picture becomes a link to a file with the same bytes; the next load must leave a plain
    // file there.
    ASSERT_TRUE(QFile::link(elsewhere, picture));
    Doc.LoadFromFile(zipped);
    EXPECT_FALSE(QFileInfo(picture).isSymLink());
    EXPECT_EQ(ReadAll(picture), QByteArray("\x89PNG\r\n\x1a\n"));
}

TEST_F(FB2DocumentTest, WithoutExtractFolderWritesNothing)
{
    // Without ExtractFolder the binaries are still decoded, so Size is known, but no file name is
    // set and the out folder never appears.
    Doc.LoadFromFile(SampleBookPath());
    ASSERT_EQ(Doc.BinaryCount(), 2);
    EXPECT_TRUE(Doc.Binary(0).FileName.isEmpty());
    EXPECT_FALSE(Doc.Binary(0).Written);
    EXPECT_EQ(Doc.Binary(0).Size, 9);
    EXPECT_FALSE(QDir(Out()).exists());
}

TEST_F(FB2DocumentTest, FindsBinariesAndCovers)
{
    // Ids "a" and "A" differ only in case, and "empty" has no data.
    const QString binaries = QStringLiteral("<binary id=\"a\">AQID</binary><binary id=\"A\">BAUG</binary>"
                                            "<binary id=\"empty\"></binary>");
    struct TCase
    {
        const char* Cover;
        const char* BinaryId; // nullptr: no cover binary
    };
    // "#a" finds "A", the later of two ids equal but for case; the xlink prefix works when
    // declared; a blank after "#" is ignored and the unresolved second image does not hide the
    // first; a reference without "#" or to a missing id, or an empty cover page, gives no cover.
    const TCase cases[] = {
        {"<image l:href=\"#a\"/>", "A"}, // the last of equal ids
        {"<image xlink:href=\"#empty\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"/>", "empty"},
        {"<image l:href=\"# a\"/><image l:href=\"#missing\"/>", "A"},
        {"<image l:href=\"a\"/>", nullptr},
        {"<image l:href=\"#missing\"/>", nullptr},
        {"", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Cover);
        QString xml = BookXml("t", "<p>x</p>", binaries);
        // The cover page goes right after the book title in the XML that BookXml builds.
        xml.replace("</book-title>", QStringLiteral("</book-title><coverpage>%1</coverpage>").arg(c.Cover));
        ASSERT_EQ(Load(xml.toUtf8()), QString());
        const TFB2Binary* cover = Doc.CoverBinary();
        if (c.BinaryId == nullptr) {
            EXPECT_EQ(cover, nullptr);
        } else {
            ASSERT_NE(cover, nullptr);
            EXPECT_EQ(cover->Id, c.BinaryId);
        }
    }
    // A binary without data has its name but no file.
    Doc.ExtractFolder = Out();
    // Both "a" and "A" get their own file, their names keeping the case of the id.
    ASSERT_EQ(Load(BookXml("t", "", binaries).toUtf8()), QString());
    EXPECT_FALSE(Doc.BinaryById("empty")->Written);
    EXPECT_EQ(Doc.BinaryById("empty")->Size, 0);
    EXPECT_EQ(FilesBelow(Out()), QStringList({"book.fb2-A", "book.fb2-a"}));
}

TEST_F(FB2DocumentTest, DecodesEveryEncoding)
{
    const QString title = QStringLiteral("Война и мир, ёж");
    // Long enough that the reader takes the book in many pieces, some ending inside a letter.
    QString body;
    for (int index = 0; index < 3000; ++index)
        body += QStringLiteral("<p>Глава %1, ёж</p>").arg(index);
    const QString plain = BookXml(title, body, QString(), QString());
    const QString withVersionOnly =
        BookXml(title, body, QString(), QStringLiteral("<?xml version=\"1.0\"?>\n"));
    // Builds the same book with an XML declaration that names the given encoding.
    auto declared = [&](const char* encoding) {
        return BookXml(
            title, body, QString(),
            QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(QLatin1String(encoding)));
    };
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        const char* Fallback;
        const char* Encoding;
    };
    // Each case gives the bytes, the fallback code page and the Encoding value expected; a
    // declared encoding wins over the fallback and is reported as written, so "KOI8-R" keeps its
    // capitals while the fallback is windows-1251.
    const TCase cases[] = {
        {"utf-8 declared", declared("utf-8").toUtf8(), "windows-1252", "utf-8"},
        {"windows-1251 declared", Encode(declared("windows-1251"), "windows-1251"), "windows-1252",
         "windows-1251"},
        {"koi8-r declared", Encode(declared("KOI8-R"), "koi8-r"), "windows-1251", "KOI8-R"},
        // Without a declared encoding a legacy book is read in the fallback code page, and
        // Encoding stays empty, as the declaration says nothing.
        {"windows-1251 without declaration", Encode(plain, "windows-1251"), "windows-1251", ""},
        {"windows-1251 with a version-only declaration", Encode(withVersionOnly, "windows-1251"),
         "windows-1251", ""},
        // ...but UTF-8 is what XML means without a declaration, and stays so.
        {"utf-8 without declaration", plain.toUtf8(), "windows-1251", ""},
        {"utf-16 with byte-order mark", Encode(QChar(0xFEFF) + withVersionOnly, "UTF-16LE"), "windows-1251",
         ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Doc.FallbackEncoding = QString::fromLatin1(c.Fallback);
        ASSERT_EQ(Load(c.Bytes), QString());
        EXPECT_EQ(Doc.Encoding, QString::fromLatin1(c.Encoding));
        EXPECT_EQ(Doc.Description.TitleInfo.BookTitle, title);
        // The whole body must come back equal, so no letter is lost or split where the reader's
        // pieces meet.
        EXPECT_EQ(Doc.Body.Content, body);
    }
}

TEST_F(FB2DocumentTest, RefusesWhatIsNotABook)
{
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
    };
    // The cases cover empty or non-XML input, malformed XML, an undeclared entity, bytes that do
    // not fit the declared encoding, an unknown encoding name, and DOCTYPE entities both internal
    // and external, all of which must fail.
    const TCase cases[] = {
        {"empty file", ""},
        {"declaration only", "<?xml version=\"1.0\"?>\n"},
        {"plain text", "Just some text"},
        {"unclosed element", BookXml("t", "<p>open").toUtf8()},
        {"undeclared entity", BookXml("t", "<p>&nbsp;</p>").toUtf8()},
        {"utf-8 declared, windows-1251 bytes",
         Encode(BookXml("Мир", "", QString(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>"), "windows-1251")},
        {"unknown encoding",
         BookXml("t", "", QString(), "<?xml version=\"1.0\" encoding=\"x-nonsense\"?>").toUtf8()},
        {"entity expansion", "<?xml version=\"1.0\"?><!DOCTYPE FictionBook [<!ENTITY a "
                             "\"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
                             "<FictionBook><body><p>&b;&b;&b;</p></body></FictionBook>"},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE FictionBook [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
         "<FictionBook><body><p>&x;</p></body></FictionBook>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_NE(Load(c.Bytes), QString());
    }
    try {
        // A file that does not exist is reported with the same format error, its name in the
        // detail.
        Doc.LoadFromFile(In(QStringLiteral("missing.fb2")));
        FAIL() << "a missing file loaded";
    } catch (const EFB2BookFormatError& error) {
        EXPECT_EQ(error.Message(), "Wrong book format");
        EXPECT_TRUE(error.Detail().contains("missing.fb2"));
    }
}

TEST_F(FB2DocumentTest, ErrorMessageIsTranslated)
{
    // The translator maps only the one message; every other text passes through unchanged.
    SetTranslator([](const QString& text) {
        return text == "Wrong book format" ? QStringLiteral("Неверный формат книги") : text;
    });
    // Load writes "<broken" to book.fb2 and fails; the next call loads that same file again to
    // catch the exception and read its message.
    EXPECT_NE(Load("<broken"), QString());
    try {
        Doc.LoadFromFile(In(QStringLiteral("book.fb2")));
        ADD_FAILURE() << "a broken book loaded";
    } catch (const EFB2BookFormatError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Неверный формат книги"));
    }
    // The translator is reset so later tests see untranslated messages.
    SetTranslator({});
}

TEST_F(FB2DocumentTest, KeepsWhatWasReadBeforeAFailure)
{
    // The extract folder cannot be created: a file stands in its way.
    WriteBytes(Out(), "not a folder");
    Doc.ExtractFolder = Out() + QStringLiteral("/images");
    // The load fails, yet the title and all three sections read before the failure remain, and one
    // of the sample's two binaries is recorded.
    EXPECT_NE(Load(SampleBook()), QString());
    EXPECT_EQ(Doc.Description.TitleInfo.BookTitle, QStringLiteral("Дорога & звёзды"));
    EXPECT_EQ(Doc.Body.SectionCount(), 3);
    EXPECT_EQ(Doc.BinaryCount(), 1);
}

} // namespace
