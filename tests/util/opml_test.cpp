// Reading feed addresses from OPML files, well-formed, foreign-encoded and hostile.
#include "qtprinters.h"
#include "util/opml.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds the path to a checked-in sample inside the test data folder that the build defines.
QString Fixture(const char* name)
{
    return QStringLiteral(PLOXA_UTIL_TEST_DATA "/") + QString::fromLatin1(name);
}

class OpmlTest : public ::testing::Test
{
protected:
    QTemporaryDir Dir;

    // Every call overwrites the same file.opml, so a test can write several documents in turn.
    QString Make(const QByteArray& bytes) const
    {
        QFile file(Dir.filePath(QStringLiteral("file.opml")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return file.fileName();
    }
};

TEST_F(OpmlTest, LeafOutlinesInDocumentOrderWithoutBlanksOrRepeats)
{
    QStringList list = {QStringLiteral("http://pre.example/"),
                        QStringLiteral("http://C.example/RSS?x=1&y=2")};
    EXPECT_EQ(ReadOpmlFeedUrls(Fixture("subscriptions.opml"), list), 5);
    EXPECT_EQ(
        list,
        QStringList({QStringLiteral("http://pre.example/"), QStringLiteral("http://C.example/RSS?x=1&y=2"),
                     QStringLiteral("http://a.example/feed"), QStringLiteral(" http://d.example/feed "),
                     QStringLiteral("http://e.example/лента")}));
}

TEST_F(OpmlTest, DeclaredEncodingIsDecoded)
{
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>"
                       "<opml><body><outline xmlUrl=\"http://x/\xEB\xE5\xED\xF2\xE0\"/></body></opml>";
    QStringList list;
    EXPECT_EQ(ReadOpmlFeedUrls(Make(bytes), list), 1);
    EXPECT_EQ(list, QStringList({QStringLiteral("http://x/лента")}));
}

TEST_F(OpmlTest, WhatIsNotXmlGivesNothing)
{
    // Each document fails somewhere: it is empty, not XML, cut short, mismatched, or invalid UTF-8
    // after a byte order mark. The cut-short case contains a complete outline, yet nothing is
    // added, so a document that fails part way contributes no addresses.
    const QByteArray cases[] = {
        "",
        "not xml at all",
        "<opml><body><outline xmlUrl=\"http://a/\"/>",                                      // cut short
        "<opml><body><outline xmlUrl=\"http://a/\"></body></opml>",                         // mismatched
        QByteArray("\xEF\xBB\xBF<opml><body><outline xmlUrl=\"\xFF\xFE\"/></body></opml>"), // bad UTF-8
    };
    for (const QByteArray& bytes : cases) {
        // The list starts non-empty to show that failure leaves existing entries untouched.
        QStringList list = {QStringLiteral("kept")};
        EXPECT_EQ(ReadOpmlFeedUrls(Make(bytes), list), 0) << bytes.constData();
        EXPECT_EQ(list, QStringList({QStringLiteral("kept")}));
    }
    QStringList list;
    // A missing file and a folder path both give zero.
    EXPECT_EQ(ReadOpmlFeedUrls(Dir.filePath(QStringLiteral("missing.opml")), list), 0);
    EXPECT_EQ(ReadOpmlFeedUrls(Dir.path(), list), 0);
}

TEST_F(OpmlTest, EntitiesAreNeitherExpandedNorFetched)
{
    // Nine levels of entities, each naming the level below ten times, so &l9; would expand to 10^9
    // copies of "lol". An external entity naming a local file is added as well. The check only
    // bounds each address's length, so neither the expansion nor the file's contents may reach the
    // list.
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE opml [\n<!ENTITY l0 \"lol\">\n";
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY l" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j)
            laughs += "&l" + QByteArray::number(i - 1) + ";";
        laughs += "\">\n";
    }
    laughs += "<!ENTITY ext SYSTEM \"file:///etc/hostname\">\n]>\n"
              "<opml><body><outline xmlUrl=\"http://a/&l9;\"/><outline xmlUrl=\"http://b/\"/>"
              "<outline text=\"&ext;\" xmlUrl=\"http://c/\"/></body></opml>";
    QStringList list;
    ReadOpmlFeedUrls(Make(laughs), list);
    for (const QString& url : list)
        EXPECT_LT(url.size(), 100) << url.left(100).toStdString();

    // A declared internal entity stays as the literal "&host;", while the predefined "&amp;" and
    // the character reference "&#x32;" are decoded.
    const QByteArray declared =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE opml [<!ENTITY host \"example.org\">]>\n"
        "<opml><body><outline xmlUrl=\"http://&host;/rss?a=1&amp;b=&#x32;\"/></body></opml>";
    list.clear();
    EXPECT_EQ(ReadOpmlFeedUrls(Make(declared), list), 1);
    EXPECT_EQ(list, QStringList({QStringLiteral("http://&host;/rss?a=1&b=2")}));
}

} // namespace
