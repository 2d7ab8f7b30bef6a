// Hostile and broken books: archives that are not one book, zip bombs, names that try to
// leave the extract folder, broken base64, huge and deeply nested documents. Every case
// gives a clear error or a confined result, never a crash or a file outside the folder.
#include "books/fb2binaryfile.h"
#include "books/fb2document.h"
#include "fb2testbooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

class FB2HostileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // Everything lives two folders down, so "../.." from the extract folder still lands
        // inside the temporary folder, where the test can look for it.
        Root = Dir.filePath(QStringLiteral("a/b"));
        ASSERT_TRUE(QDir().mkpath(Root + QStringLiteral("/in")));
        // Images go to out/ beside in/; the trailing slash is part of the folder path.
        Doc.ExtractFolder = Root + QStringLiteral("/out/");
    }

    QString In(const QString& name) const { return Root + QStringLiteral("/in/") + name; }

    // Loads path; returns the error detail, empty on success.
    QString Load(const QString& path)
    {
        try {
            Doc.LoadFromFile(path);
            return QString();
        } catch (const EFB2BookFormatError& error) {
            // Whatever goes wrong, the message is the fixed "Wrong book format"; the reason is
            // only in the detail.
            EXPECT_EQ(error.Message(), "Wrong book format");
            return error.Detail().isEmpty() ? QStringLiteral("?") : error.Detail();
        }
    }

    // Every file of the temporary folder that the test did not write itself.
    QStringList WrittenFiles() const
    {
        // FilesBelow gives paths relative to the temporary folder, so the inputs under a/b/in/ can
        // be dropped by prefix, leaving only files the loader made.
        QStringList files = FilesBelow(Dir.path());
        files.removeIf([](const QString& file) { return file.startsWith(QLatin1String("a/b/in/")); });
        return files;
    }

    QTemporaryDir Dir;
    QString Root;
    TFB2Document Doc;
};

TEST_F(FB2HostileTest, ArchivesMustHoldExactlyOneSafeBook)
{
    const QByteArray book = SampleBook();
    struct TCase
    {
        const char* Name;
        TZipEntries Entries;
        const char* Error; // part of the error detail; nullptr when the book loads
    };
    // An archive loads only with exactly one entry whose name ends in .fb2 in any letter case,
    // even inside a folder; "book.fb2.txt" does not count, and one parent, absolute or drive path
    // anywhere refuses the whole archive, even beside a good book.
    const TCase cases[] = {
        {"one book among other files",
         {{"readme.txt", "hello"}, {"books/", ""}, {"books/Book.FB2", book}, {"cover.jpg", "x"}},
         nullptr},
        {"no entries", {}, "archive"},
        {"no book", {{"readme.txt", "hello"}, {"book.fb2.txt", book}}, "no FB2 book"},
        {"two books", {{"one.fb2", book}, {"two.fb2", book}}, "several FB2 books"},
        {"parent folder", {{"../evil.fb2", book}}, "unsafe entry name"},
        {"parent folder inside", {{"books/../../evil.fb2", book}}, "unsafe entry name"},
        {"backslash parent folder", {{"..\\evil.fb2", book}}, "unsafe entry name"},
        {"absolute path", {{"/tmp/evil.fb2", book}}, "unsafe entry name"},
        {"drive path", {{"C:\\evil.fb2", book}}, "unsafe entry name"},
        {"unsafe name beside the book", {{"book.fb2", book}, {"../../x.txt", "x"}}, "unsafe entry name"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = In(QStringLiteral("book.fb2.zip"));
        WriteZip(path, c.Entries);
        const QString error = Load(path);
        if (c.Error == nullptr)
            EXPECT_EQ(error, QString());
        else
            EXPECT_TRUE(error.contains(QLatin1String(c.Error))) << error.toStdString();
        // On success the sample's sequence number shows it was read; on failure no binary is kept.
        if (c.Error == nullptr)
            EXPECT_EQ(Doc.Description.TitleInfo.Sequences.value(0).Number, "3");
        else
            EXPECT_EQ(Doc.BinaryCount(), 0);
        // The out folder is removed after each case, so any file left afterwards was written
        // outside it, for example by a "../" name.
        QDir(Doc.ExtractFolder).removeRecursively();
        EXPECT_EQ(WrittenFiles(), QStringList());
    }
}

TEST_F(FB2HostileTest, OnlyNamesEndingInSmallZipAreArchives)
{
    const QString upper = In(QStringLiteral("book.FB2.ZIP"));
    WriteZip(upper, {{QStringLiteral("book.fb2"), SampleBook()}});
    // The name ends in ".ZIP", so the archive is not unpacked and loading fails.
    EXPECT_NE(Load(upper), QString());
    // Nor is a book that only claims to be an archive.
    const QString fake = In(QStringLiteral("fake.fb2.zip"));
    WriteBytes(fake, SampleBook());
    // XML bytes under a .fb2.zip name are taken as an archive and fail to unpack.
    EXPECT_NE(Load(fake), QString());
    EXPECT_EQ(WrittenFiles(), QStringList());
}

// Sets the uncompressed size of the first entry to claimed in both zip headers.
void ClaimSize(QByteArray& zip, quint32 claimed)
{
    // The size is split into four little-endian bytes; 1000 (0x3E8) becomes E8 03 00 00.
    const char bytes[4] = {char(claimed & 0xFF), char((claimed >> 8) & 0xFF), char((claimed >> 16) & 0xFF),
                           char((claimed >> 24) & 0xFF)};
    ASSERT_TRUE(zip.startsWith("PK\x03\x04"));
    // In the zip format the uncompressed size sits 22 bytes into the local file header and 24
    // bytes into the central directory header; only the first of each is changed.
    memcpy(zip.data() + 22, bytes, 4);
    const qsizetype central = zip.indexOf("PK\x01\x02");
    ASSERT_GT(central, 0);
    memcpy(zip.data() + central + 24, bytes, 4);
}

TEST_F(FB2HostileTest, ZipBombsAreCappedWhateverTheArchiveClaims)
{
    // 80 MB of blanks after a valid start packs into well under a megabyte.
    QByteArray bomb = BookXml("bomb", "<p>x</p>").toUtf8();
    // The blanks go before the root element, where whitespace is allowed, so the document stays
    // well-formed and the error must come from its size.
    bomb.insert(bomb.indexOf("<FictionBook"), QByteArray(80 * 1024 * 1024, ' '));
    const QString path = In(QStringLiteral("bomb.fb2.zip"));
    WriteZip(path, {{QStringLiteral("bomb.fb2"), bomb}});
    // The 80 MB buffer is dropped once the archive is written.
    bomb.clear();
    EXPECT_LT(QFileInfo(path).size(), 1024 * 1024);
    EXPECT_TRUE(Load(path).contains("too large"));

    // The same archive claiming to unpack to 1000 bytes.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray zip = file.readAll();
    file.close();
    // Both headers now claim 1000 bytes; the limit still stops what is actually unpacked.
    ClaimSize(zip, 1000);
    const QString lying = In(QStringLiteral("lying.fb2.zip"));
    WriteBytes(lying, zip);
    EXPECT_TRUE(Load(lying).contains("too large"));

    // A lower limit applies to small books too.
    const QString small = In(QStringLiteral("small.fb2.zip"));
    WriteZip(small, {{QStringLiteral("small.fb2"), SampleBook()}});
    // With MaxBookSize at 1000 bytes the sample itself is too large once unpacked.
    Doc.MaxBookSize = 1000;
    EXPECT_TRUE(Load(small).contains("too large"));
    EXPECT_EQ(WrittenFiles(), QStringList());
}

TEST_F(FB2HostileTest, BinaryIdsNeverLeaveTheExtractFolder)
{
    struct TCase
    {
        QString Id;
        QString FileName;
    };
    // A 1000-character id must be shortened to fit a file name.
    const QString longId(1000, QLatin1Char('x'));
    // Slashes, backslashes, ':', '*', '?', line breaks and '%' are percent-escaped with upper-case
    // hex, so ids that differ stay apart; ".." and an empty id stay as they are after the
    // "book.fb2-" prefix, and letters outside ASCII are kept.
    const TCase cases[] = {
        {"../../x", "book.fb2-..%2F..%2Fx"},
        {"/etc/passwd", "book.fb2-%2Fetc%2Fpasswd"},
        {"..\\..\\y", "book.fb2-..%5C..%5Cy"},
        {"a/b", "book.fb2-a%2Fb"},
        {"a%2Fb", "book.fb2-a%252Fb"}, // escaping keeps distinct ids apart
        {"..", "book.fb2-.."},
        {"", "book.fb2-"},
        {"line\nbreak:*?", "book.fb2-line%0Abreak%3A%2A%3F"},
        {QStringLiteral("обложка.jpg"), QStringLiteral("book.fb2-обложка.jpg")},
        {longId, QString()}, // shortened, checked below
    };
    QString binaries;
    for (const TCase& c : cases)
        binaries += QStringLiteral("<binary id=\"%1\" content-type=\"image/png\">AQID</binary>")
                        .arg(c.Id.toHtmlEscaped().replace("\n", "&#10;"));
    const QString path = In(QStringLiteral("book.fb2"));
    WriteBytes(path, BookXml("t", "<p>x</p>", binaries).toUtf8());
    ASSERT_EQ(Load(path), QString());

    ASSERT_EQ(Doc.BinaryCount(), int(std::size(cases)));
    const QString folder = QDir(Doc.ExtractFolder).absolutePath();
    QStringList expected;
    for (int index = 0; index < Doc.BinaryCount(); ++index) {
        const TFB2Binary& binary = Doc.Binary(index);
        SCOPED_TRACE(binary.Id.left(40).toStdString());
        EXPECT_EQ(binary.Id, cases[index].Id);
        EXPECT_TRUE(binary.Written);
        const QFileInfo info(binary.FileName);
        // Every file sits directly in the extract folder, whatever its id.
        EXPECT_EQ(info.absolutePath(), folder);
        EXPECT_TRUE(info.exists());
        if (!cases[index].FileName.isEmpty())
            EXPECT_EQ(info.fileName(), cases[index].FileName);
        else
            EXPECT_LE(info.fileName().toUtf8().size(), 255);
        // The expected list is built from the real names, so WrittenFiles must hold exactly these
        // files and nothing else.
        expected.append(QStringLiteral("a/b/out/") + info.fileName());
    }
    expected.sort();
    EXPECT_EQ(WrittenFiles(), expected);
}

TEST_F(FB2HostileTest, BrokenBase64WritesNothingButTheBookLoads)
{
    const char* texts[] = {"@@@@", "AQID=AQID", "AQID====", "A", "AQ=D", "AQI*"};
    // Eight characters split by blanks decode to six bytes; blanks inside and after the text are
    // ignored.
    QString binaries = QStringLiteral("<binary id=\"good\">AQID BAUG\n</binary>");
    for (const char* text : texts)
        binaries +=
            QStringLiteral("<binary id=\"%1\">%1</binary>").arg(QString::fromLatin1(text).toHtmlEscaped());
    const QString path = In(QStringLiteral("book.fb2"));
    WriteBytes(path, BookXml("t", "<p>x</p>", binaries).toUtf8());
    ASSERT_EQ(Load(path), QString());

    // Every broken text still yields a binary entry, marked Broken, unwritten and empty, while the
    // book itself loads.
    ASSERT_EQ(Doc.BinaryCount(), 1 + int(std::size(texts)));
    EXPECT_FALSE(Doc.Binary(0).Broken);
    EXPECT_EQ(Doc.Binary(0).Size, 6);
    for (int index = 1; index < Doc.BinaryCount(); ++index) {
        SCOPED_TRACE(Doc.Binary(index).Id.toStdString());
        EXPECT_TRUE(Doc.Binary(index).Broken);
        EXPECT_FALSE(Doc.Binary(index).Written);
        EXPECT_EQ(Doc.Binary(index).Size, 0);
    }
    EXPECT_EQ(WrittenFiles(), QStringList({"a/b/out/book.fb2-good"}));
}

TEST(FB2BinaryText, DecodesAsStandardBase64WithBlanksAndOptionalPadding)
{
    // Lengths 0 to 10 cover every remainder modulo 3, so both paddings and none; bytes from i * 97
    // + 251 wrap around in char.
    for (int length = 0; length <= 10; ++length) {
        QByteArray bytes;
        for (int i = 0; i < length; ++i)
            bytes.append(char(i * 97 + 251));
        SCOPED_TRACE(length);
        const QByteArray padded = bytes.toBase64();
        QByteArray spread;
        // Each character gets a CRLF, a tab or a space after it in turn.
        for (qsizetype i = 0; i < padded.size(); ++i)
            spread += padded.mid(i, 1) + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\t" : " ");
        for (const QByteArray& text :
             {padded, bytes.toBase64(QByteArray::OmitTrailingEquals), spread, " \n" + padded + "\n "}) {
            // broken starts true so the test sees the decoder clear it.
            bool broken = true;
            EXPECT_EQ(fb2::DecodeBinaryText(text, broken), bytes) << text.constData();
            EXPECT_FALSE(broken);
        }
    }
    // Longer texts in lines of any width, the groups of four cut anywhere.
    for (const int length : {100, 101, 102}) {
        QByteArray bytes;
        for (int i = 0; i < length; ++i)
            bytes.append(char(i * 31 + 7));
        const QByteArray encoded = bytes.toBase64();
        for (const int width : {1, 4, 7, 76}) {
            SCOPED_TRACE(testing::Message() << length << " bytes in lines of " << width);
            QByteArray lines;
            for (qsizetype at = 0; at < encoded.size(); at += width)
                lines += encoded.mid(at, width) + "\n";
            bool broken = true;
            EXPECT_EQ(fb2::DecodeBinaryText(lines, broken), bytes);
            EXPECT_FALSE(broken);
            // One '*' in the middle makes the text broken: the result is empty, not a partial
            // decode.
            lines.insert(lines.size() / 2, '*');
            EXPECT_TRUE(fb2::DecodeBinaryText(lines, broken).isEmpty());
            EXPECT_TRUE(broken);
        }
    }
    // Refused: characters outside the alphabet, padding inside or in excess, a lone character, the
    // URL-safe "-" and "_", and non-ASCII bytes.
    for (const char* text : {"@@@@", "AQID=AQID", "AQID====", "A", "AQ=D", "AQI*", "AQ=", "AQI==", "AQ-_",
                             "\xc3\xa9"
                             "AQI"}) {
        // broken starts false here so the test sees the decoder set it.
        bool broken = false;
        EXPECT_TRUE(fb2::DecodeBinaryText(text, broken).isEmpty()) << text;
        EXPECT_TRUE(broken) << text;
    }
}

TEST_F(FB2HostileTest, HugeBooksAreRefusedBeforeReading)
{
    const QString path = In(QStringLiteral("huge.fb2"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QString xml = BookXml("huge", "@BODY@", "<binary id=\"i\">AQID</binary>");
        // The file is written piece by piece, the XML up to the body marker, then paragraph
        // blocks, then the rest, so the test never holds 100 MB in memory.
        file.write(xml.left(xml.indexOf("@BODY@")).toUtf8());
        const QByteArray paragraphs =
            QByteArray("<p>All work and no play makes Jack a dull boy.</p>\n").repeated(20000);
        // Blocks go in until the file reaches 100,000,000 bytes; each write must take the whole
        // block.
        while (file.size() < 100 * 1000 * 1000)
            ASSERT_EQ(file.write(paragraphs), paragraphs.size());
        file.write(xml.mid(xml.indexOf("@BODY@") + 6).toUtf8());
    }
    EXPECT_TRUE(Load(path).contains("too large"));
    // Nothing of the book after its body is kept: no binary and no file.
    EXPECT_EQ(Doc.BinaryCount(), 0);
    EXPECT_EQ(WrittenFiles(), QStringList());
}

TEST_F(FB2HostileTest, DeepNestingLoadsOrFailsCleanly)
{
    auto nested = [](int depth) {
        // Builds depth sections, each opening with a paragraph, all closed at the end.
        return QStringLiteral("<section><p>x</p>").repeated(depth) +
               QStringLiteral("</section>").repeated(depth);
    };
    const QString deep = In(QStringLiteral("deep.fb2"));
    WriteBytes(deep, BookXml("t", nested(1000)).toUtf8());
    ASSERT_EQ(Load(deep), QString());
    // 1000 levels load, with every section counted and every paragraph in the HTML.
    EXPECT_EQ(Doc.Body.SectionCount(), 1000);
    EXPECT_EQ(Doc.Body.ToHtml().count("<p>x</p>"), 1000);

    const QString deeper = In(QStringLiteral("deeper.fb2"));
    WriteBytes(deeper, BookXml("t", nested(100000)).toUtf8());
    // 100000 levels are refused with a "levels deep" error rather than loaded.
    EXPECT_TRUE(Load(deeper).contains("levels deep"));

    auto inlineNested = [](int depth) {
        return "<p>" + QStringLiteral("<emphasis>").repeated(depth) + "x" +
               QStringLiteral("</emphasis>").repeated(depth) + "</p>";
    };
    // The trailing underscore keeps the name apart from the keyword inline.
    const QString inline_ = In(QStringLiteral("inline.fb2"));
    WriteBytes(inline_, BookXml("t", inlineNested(1000)).toUtf8());
    ASSERT_EQ(Load(inline_), QString());
    // 1000 nested emphasis elements give 1000 <em> tags in the body content; 100000 are refused
    // the same way as deep sections.
    EXPECT_EQ(Doc.Body.Content.count("<em>"), 1000);
    WriteBytes(inline_, BookXml("t", inlineNested(100000)).toUtf8());
    EXPECT_TRUE(Load(inline_).contains("levels deep"));
}

} // namespace
