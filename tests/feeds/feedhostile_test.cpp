// Hostile and broken documents: a clear error or a bounded result, never a crash, a hang, a
// file read or a network access.
#include "feedtesthelpers.h"

#include "feeds/feederrors.h"
#include "feeds/simpleparserbase.h"
#include "feeds/xmldocument.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

// Every document must throw EXMLReaderError with a non-empty message. A parse that returns
// normally is reported together with the first 60 bytes of its input.
TEST(FeedHostile, BrokenDocumentsFailWithTheReadersMessage)
{
    const QByteArray full = FeedFixture(QStringLiteral("rss2.xml"));
    // The documents are empty and blank input, a root never closed, a crossed end tag, HTML with
    // an unclosed br, an undeclared entity, half and the first 40 bytes of a valid feed, stray
    // bytes, and an unknown declared charset.
    const QByteArray documents[] = {
        QByteArray(),
        "   ",
        "<rss><channel><title>t</title></channel>",
        "<rss><channel><title>t</channel></rss>",
        "<!DOCTYPE html><html><head><title>x</title></head><body><p>Moved<br></body></html>",
        "<rss>&undeclared;</rss>",
        full.left(full.size() / 2),
        full.left(40),
        QByteArray("<rss>\xff\xfe</rss>", 12),
        "<?xml version=\"1.0\" encoding=\"no-such-charset\"?><rss/>",
    };
    for (const QByteArray& document : documents) {
        TSimpleRSS rss;
        try {
            rss.ParseBytes(document);
            ADD_FAILURE() << "parsed: " << document.left(60).toStdString();
        } catch (const EXMLReaderError& error) {
            EXPECT_NE(std::string(error.what()), "") << document.left(60).toStdString();
        }
    }
}

TEST(FeedHostile, BillionLaughsStaysSmallAndQuick)
{
    // Each level lolN holds ten references to the level below it. So lol9 stands for 10^9 copies
    // of lol, which is three billion characters.
    QByteArray dtd = "<!DOCTYPE rss [<!ENTITY lol \"lol\">";
    dtd += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">";
    for (int i = 2; i <= 9; ++i) {
        QByteArray value;
        for (int k = 0; k < 10; ++k)
            value += "&lol" + QByteArray::number(i - 1) + ";";
        dtd += "<!ENTITY lol" + QByteArray::number(i) + " \"" + value + "\">";
    }
    dtd += "]>";
    // The reference is tried in element text and in an attribute value, and in both the channel
    // and an item.
    for (const QByteArray& use :
         {QByteArray("<title>&lol9;</title>"), QByteArray("<category domain=\"&lol9;\">c</category>")}) {
        TSimpleRSS rss;
        const std::string error =
            ParseError(rss, dtd + Rss("<title>t</title>" + use + "<item><title>&lol9;</title></item>"));
        // Either the reader refuses the amplification or the reference stays unexpanded.
        if (error.empty()) {
            ASSERT_EQ(rss.Items.Count(), 1);
            // 100 characters is far below one full expansion, so these checks only pass if the
            // reference stayed unexpanded.
            EXPECT_LT(rss.Items[0].Title.size(), 100);
            EXPECT_LT(rss.Channel.Required.Title().size(), 100);
        }
    }
}

TEST(FeedHostile, EntityExpansionHasADocumentBudget)
{
    // 30,000 three-byte references to a 4,000-character entity would make 120 million
    // characters; the budget stops expansion at about a million and leaves references as text.
    QByteArray titles;
    for (int i = 0; i < 30000; ++i)
        titles += "&a;";
    TSimpleRSS rss;
    ASSERT_EQ(ParseError(rss, "<!DOCTYPE rss [<!ENTITY a \"" + QByteArray(4000, 'x') + "\">]>" +
                                  Rss("<title>t</title><item><title>" + titles + "</title></item>")),
              "");
    ASSERT_EQ(rss.Items.Count(), 1);
    const QString& title = rss.Items[0].Title;
    EXPECT_LT(title.size(), 2 * 1024 * 1024);
    // The first reference is expanded in full and the last one stays as written, so the budget ran
    // out partway through the title.
    EXPECT_TRUE(title.startsWith(QString(4000, QLatin1Char('x'))));
    EXPECT_TRUE(title.endsWith(QStringLiteral("&a;")));
}

TEST(FeedHostile, ItemCountIsBounded)
{
    QByteArray items;
    // The loop runs MaxFeedItems + 1 times, one item over the limit.
    for (int i = 0; i <= MaxFeedItems; ++i)
        items += "<item><title/></item>";
    EXPECT_EQ(ParseError(Rss("<title>t</title>" + items)), "Too many items: more than 100000");
}

TEST(FeedHostile, ExternalEntitiesAndDtdsAreNeverFetched)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A file with a known marker is placed in a fresh temporary folder. Its text in any item would
    // show that a local entity was read.
    const QString secretPath = folder.filePath(QStringLiteral("secret.txt"));
    QFile secret(secretPath);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("TOPSECRET");
    secret.close();

    // A loopback server that never answers. Any connection to it would show that a network fetch
    // was attempted.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(server.serverPort());
    const QByteArray fileUrl = QUrl::fromLocalFile(secretPath).toEncoded();

    // The documents use an external entity from the file, an external entity from the server, an
    // external DTD, and an external parameter entity.
    const QByteArray documents[] = {
        "<!DOCTYPE rss [<!ENTITY xxe SYSTEM \"" + fileUrl + "\">]>" +
            Rss("<title>t</title><item><title>&xxe;</title><description>&xxe;</description></item>"),
        "<!DOCTYPE rss [<!ENTITY xxe SYSTEM \"" + url + "/e\">]>" +
            Rss("<title>t</title><item><title>&xxe;</title></item>"),
        "<!DOCTYPE rss SYSTEM \"" + url + "/rss.dtd\">" +
            Rss("<title>t</title><item><title>x</title></item>"),
        "<!DOCTYPE rss [<!ENTITY % p SYSTEM \"" + url + "/p\"> %p;]>" +
            Rss("<title>t</title><item><title>x</title></item>"),
    };
    for (const QByteArray& document : documents) {
        TSimpleRSS rss;
        // The error text is ignored, because refusing the document and leaving the references
        // unresolved are both accepted outcomes.
        const std::string error = ParseError(rss, document);
        for (const TRSSItem& item : rss.Items) {
            EXPECT_FALSE(item.Title.contains(QStringLiteral("TOPSECRET")));
            EXPECT_FALSE(item.Description.contains(QStringLiteral("TOPSECRET")));
        }
    }
    // Give a connection attempt every chance to arrive before checking none did.
    EXPECT_FALSE(server.waitForNewConnection(200));
    EXPECT_FALSE(server.hasPendingConnections());
}

TEST(FeedHostile, HugeFieldsAndDocumentsAreRefused)
{
    // A 50 MB description makes the document larger than any feed is allowed to be.
    QByteArray huge = Rss("<title>t</title><item><title>x</title><description>");
    // Reserving the space first avoids repeated growth while 50 MB is appended.
    huge.reserve(52 * 1024 * 1024);
    huge.append(50 * 1024 * 1024, 'a');
    huge += "</description></item></channel></rss>";
    EXPECT_THROW(TSimpleRSS().ParseBytes(huge), EXMLReaderError);

    // One byte over MaxFeedDocumentBytes, with only an opening tag at the start.
    QByteArray oversized(MaxFeedDocumentBytes + 1, ' ');
    oversized.replace(0, 5, "<rss>");
    EXPECT_THROW(TSimpleRSS().ParseBytes(oversized), EXMLReaderError);
}

TEST(FeedHostile, DeepNestingIsRefused)
{
    QByteArray deep = "<rss><channel><title>t</title><item><title>x</title><description>";
    // 100,000 open elements, none of them closed.
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    EXPECT_THROW(TSimpleRSS().ParseBytes(deep), EXMLReaderError);
}
