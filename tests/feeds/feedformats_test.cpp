// The four formats and the encodings, read from the fixture feeds.
#include "feedtesthelpers.h"

#include "util/daynumber.h"

#include <QBuffer>
#include <QDateTime>
#include <QStringEncoder>

#include <atomic>
#include <thread>
#include <vector>

namespace {
// Turns a stored feed date into a local QDateTime, for comparison with expected wall-clock times.
QDateTime LocalDate(const TRFC822DateTime& date)
{
    return DateTimeFromDayNumber(date.DateTime());
}
} // namespace

TEST(FeedFormats, Rss2FillsChannelAndItems)
{
    TSimpleRSS rss;
    int parsed = 0;
    // OnParseXML is expected to fire exactly once for one parse.
    rss.OnParseXML = [&parsed] { ++parsed; };
    QByteArray data = FeedFixture(QStringLiteral("rss2.xml"));
    // QBuffer exposes the fixture bytes as a QIODevice for ParseStream; the buffer has to be
    // opened before anything can be read.
    QBuffer stream(&data);
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    rss.ParseStream(stream);
    EXPECT_EQ(parsed, 1);
    EXPECT_EQ(rss.XMLType, TXMLType::xtRSS);
    EXPECT_EQ(rss.Version, QStringLiteral("2.0"));

    const TRSSChannel& channel = rss.Channel;
    EXPECT_EQ(channel.Required.Title(), QStringLiteral("Example News"));
    EXPECT_EQ(channel.Required.Link(), QStringLiteral("http://news.example.org/"));
    EXPECT_EQ(channel.Required.Desc(), QStringLiteral("All the news & more"));
    // The fixture's language text maps to langEN_US, and XLang is expected to be empty.
    EXPECT_EQ(channel.Optional.Language, TLanguages::langEN_US);
    EXPECT_EQ(channel.Optional.XLang, QString());
    EXPECT_EQ(channel.Optional.Copyright, QStringLiteral("Copyright 2008 Example"));
    EXPECT_EQ(channel.Optional.WebMaster, QStringLiteral("web@example.org"));
    EXPECT_EQ(LocalDate(channel.Optional.LastBuildDate),
              QDateTime(QDate(2008, 5, 1), QTime(11, 30), Qt::LocalTime));
    // The categories, cloud, TTL and image all come from the channel's optional elements.
    ASSERT_EQ(channel.Optional.Categories.Count(), 1);
    EXPECT_EQ(channel.Optional.Categories[0].Domain, QStringLiteral("http://example.org/cats"));
    EXPECT_TRUE(channel.Optional.Cloud.Include);
    EXPECT_EQ(channel.Optional.Cloud.Port, 80);
    EXPECT_EQ(channel.Optional.Cloud.RegisterProcedure, QStringLiteral("notify"));
    EXPECT_EQ(channel.Optional.TTL(), 30);
    EXPECT_TRUE(channel.Optional.Image.Include);
    EXPECT_EQ(channel.Optional.Image.Required.URL(), QStringLiteral("http://news.example.org/logo.png"));
    EXPECT_EQ(channel.Optional.Image.Optional.Width(), 88);
    // SkipHours is indexed by hour, from 0 to 23, and only the listed hours are set.
    EXPECT_TRUE(channel.Optional.SkipHours[0]);
    EXPECT_TRUE(channel.Optional.SkipHours[23]);
    EXPECT_FALSE(channel.Optional.SkipHours[12]);
    EXPECT_TRUE(channel.Optional.SkipDays.Sunday);
    EXPECT_FALSE(channel.Optional.SkipDays.Monday);

    ASSERT_EQ(rss.Items.Count(), 2);
    const TRSSItem& first = rss.Items[0];
    EXPECT_EQ(first.Title, QStringLiteral("First story"));
    // Markup in the description is kept as text, with its tags intact.
    EXPECT_EQ(first.Description, QStringLiteral("<p>First <b>story</b> text.</p>"));
    EXPECT_EQ(first.Author.Name, QStringLiteral("reporter@example.org (A Reporter)"));
    EXPECT_EQ(first.Comments, QStringLiteral("http://news.example.org/1#comments"));
    ASSERT_EQ(first.Categories.Count(), 2);
    EXPECT_EQ(first.Categories[1].Title, QStringLiteral("elections"));
    EXPECT_EQ(first.Categories[1].Domain, QStringLiteral("http://example.org/tags"));
    EXPECT_EQ(first.GUID.GUID, QStringLiteral("story-1"));
    EXPECT_FALSE(first.GUID.IsPermaLink);
    EXPECT_TRUE(first.Enclosure.Include);
    EXPECT_EQ(first.Enclosure.URL, QStringLiteral("http://news.example.org/1.mp3"));
    EXPECT_EQ(first.Enclosure.Length, 12345);
    EXPECT_EQ(first.Enclosure.EnclosureType, QStringLiteral("audio/mpeg"));
    EXPECT_EQ(first.Source.URL, QStringLiteral("http://other.example.org/rss"));
    EXPECT_EQ(LocalDate(first.PubDate), QDateTime(QDate(2008, 5, 1), QTime(9, 0), Qt::LocalTime));

    const TRSSItem& second = rss.Items[1];
    EXPECT_EQ(second.Content, QStringLiteral("<p>Full text of the second story.</p>"));
    // The second item's description is expected to equal its content.
    EXPECT_EQ(second.Description, second.Content);
    EXPECT_TRUE(second.GUID.IsPermaLink);
    EXPECT_EQ(LocalDate(second.PubDate), QDateTime(QDate(2008, 4, 30), QTime(8, 15), Qt::LocalTime));
    // Zone text in the +hh:mm form is what the ISO 8601 reader keeps, and that reader does not
    // shift the clock. So 08:15 is the written time.
    EXPECT_EQ(second.PubDate.TimeZone(), QStringLiteral("+02:00"));
}

TEST(FeedFormats, RdfReadsChannelAndRootLevelElements)
{
    TSimpleRSS rss;
    // ParseBytes takes the whole document as a byte array instead of a device.
    rss.ParseBytes(FeedFixture(QStringLiteral("rdf.xml")));
    EXPECT_EQ(rss.XMLType, TXMLType::xtRDF);
    EXPECT_EQ(rss.Channel.Required.Title(), QStringLiteral("RDF Site"));
    EXPECT_EQ(rss.Channel.Required.Desc(), QStringLiteral("An RSS 1.0 channel"));
    EXPECT_EQ(rss.Channel.Optional.Image.Required.URL(), QStringLiteral("http://rdf.example.org/logo.gif"));
    ASSERT_EQ(rss.Items.Count(), 2);
    EXPECT_EQ(rss.Items[0].Title, QStringLiteral("Entry A"));
    EXPECT_EQ(rss.Items[0].Description, QStringLiteral("Text of A"));
    // The RDF item date is read as written, like an ISO 8601 date with no zone conversion.
    EXPECT_EQ(LocalDate(rss.Items[0].PubDate),
              QDateTime(QDate(2008, 5, 1), QTime(10, 20, 30), Qt::LocalTime));
    EXPECT_EQ(rss.Items[1].Link, QStringLiteral("http://rdf.example.org/b"));
}

TEST(FeedFormats, Atom03DecodesBase64ContentAndReadsAuthor)
{
    TSimpleRSS rss;
    rss.ParseBytes(FeedFixture(QStringLiteral("atom03.xml")));
    EXPECT_EQ(rss.XMLType, TXMLType::xtAtom);
    EXPECT_EQ(rss.Version, QStringLiteral("0.3"));
    EXPECT_EQ(rss.Channel.Required.Title(), QStringLiteral("Atom Zero Three"));
    EXPECT_EQ(rss.Channel.Required.Link(), QStringLiteral("http://atom.example.org/"));
    EXPECT_EQ(rss.Channel.Required.Desc(), QStringLiteral("Legacy Atom"));
    EXPECT_EQ(rss.Channel.Optional.Generator, QStringLiteral("Hand"));
    ASSERT_EQ(rss.Items.Count(), 1);
    const TRSSItem& entry = rss.Items[0];
    // Atom 0.3 content given in base64 is decoded before it lands in Description.
    EXPECT_EQ(entry.Description, QStringLiteral("<p>Hello, <b>world</b></p>"));
    EXPECT_EQ(entry.Summary, QStringLiteral("Short"));
    EXPECT_EQ(entry.Link, QStringLiteral("http://atom.example.org/1"));
    EXPECT_EQ(entry.GUID.GUID, QStringLiteral("tag:atom.example.org,2008:1"));
    EXPECT_TRUE(entry.GUID.Include);
    EXPECT_EQ(entry.Author.Name, QStringLiteral("Ann Author"));
    EXPECT_EQ(entry.Author.EMail, QStringLiteral("ann@example.org"));
    EXPECT_EQ(entry.Author.URL, QStringLiteral("http://ann.example.org/"));
    EXPECT_EQ(LocalDate(entry.PubDate), QDateTime(QDate(2008, 5, 1), QTime(10, 20, 30), Qt::LocalTime));
    // The zone text Z is kept, as the ISO 8601 reader does.
    EXPECT_EQ(entry.PubDate.TimeZone(), QStringLiteral("Z"));
}

TEST(FeedFormats, Atom10EntriesTakeTheirPublishedDate)
{
    // Taken before parsing, so an entry stamped during the parse is at or after this value.
    const double before = NowDayNumber();
    TSimpleRSS rss;
    rss.ParseBytes(FeedFixture(QStringLiteral("atom10.xml")));
    ASSERT_EQ(rss.Items.Count(), 2);
    EXPECT_EQ(rss.Items[0].Description, QStringLiteral("<p>Body</p>"));
    EXPECT_EQ(rss.Items[0].Summary, QStringLiteral("<p>Summary</p>"));
    EXPECT_EQ(LocalDate(rss.Items[0].PubDate), QDateTime(QDate(2008, 4, 2), QTime(8, 0), Qt::LocalTime));
    // Without any date the entry keeps the moment of the parse.
    EXPECT_GE(rss.Items[1].PubDate.DateTime(), before);
}

TEST(FeedFormats, PodcastReadsItunesExtras)
{
    TSimpleRSS rss;
    rss.ParseBytes(FeedFixture(QStringLiteral("podcast.xml")));
    // A feed carrying iTunes extras is typed xtiTunes rather than xtRSS.
    EXPECT_EQ(rss.XMLType, TXMLType::xtiTunes);
    const TiTunesChannelExtra& channel = rss.Channel.iTunes;
    EXPECT_EQ(rss.Channel.Optional.Language, TLanguages::langDE);
    EXPECT_EQ(channel.Subtitle, QStringLiteral("Examples weekly"));
    EXPECT_EQ(channel.Summary(), QStringLiteral("Every week an example."));
    EXPECT_TRUE(channel.Explict);
    EXPECT_TRUE(channel.Block);
    // The channel's keyword text yields three keywords.
    EXPECT_EQ(channel.KeyWords.Count(), 3);
    EXPECT_EQ(channel.Owner.Name, QStringLiteral("Pat Owner"));
    EXPECT_EQ(channel.Owner.EmailAddress, QStringLiteral("pat@example.org"));
    EXPECT_EQ(channel.Category.Category, QStringLiteral("Technology"));
    EXPECT_EQ(channel.Category.SubCategory, QStringLiteral("Podcasting"));
    EXPECT_EQ(rss.Channel.Optional.Image.Required.Title(), QStringLiteral("Example Podcast"));

    ASSERT_EQ(rss.Items.Count(), 1);
    const TRSSItem& item = rss.Items[0];
    // Description wins over content:encoded, and Content stays empty for podcasts.
    EXPECT_EQ(item.Description, QStringLiteral("Show notes"));
    EXPECT_EQ(item.Content, QString());
    EXPECT_EQ(item.iTunes.Author, QStringLiteral("Pat Owner"));
    EXPECT_EQ(item.iTunes.Subtitle, QStringLiteral("The first one"));
    EXPECT_FALSE(item.iTunes.Explict);
    // The keywords are joined back with single blanks.
    EXPECT_EQ(item.iTunes.KeyWords.Text(), QStringLiteral("one first"));
    EXPECT_EQ(item.Enclosure.Length, 9876543);
    // The duration element is not read.
    EXPECT_EQ(item.iTunes.Duration.Duration(), QStringLiteral("0:0:00"));
}

TEST(FeedFormats, LegacyEncodingsAreDecodedFromTheDeclaration)
{
    // Each fixture carries the same Cyrillic texts in a different encoding. ParseError returns an
    // empty message when the parse succeeds and the error text otherwise.
    for (const char* name : {"rss-windows1251.xml", "rss-koi8r.xml", "rss-iso88595.xml", "rss-utf16.xml"}) {
        TSimpleRSS rss;
        ASSERT_EQ(ParseError(rss, FeedFixture(QString::fromLatin1(name))), "") << name;
        EXPECT_EQ(rss.Version, QStringLiteral("0.91")) << name;
        EXPECT_EQ(rss.Channel.Required.Title(), QStringLiteral("Новости дня")) << name;
        ASSERT_EQ(rss.Items.Count(), 1) << name;
        EXPECT_EQ(rss.Items[0].Title, QStringLiteral("Привет, мир")) << name;
        EXPECT_EQ(rss.Items[0].Description, QStringLiteral("Ёлка и щука")) << name;
    }
    TSimpleRSS rss;
    // A Latin-1 document, checked separately because its texts are German rather than Cyrillic.
    rss.ParseBytes(FeedFixture(QStringLiteral("rss-iso88591.xml")));
    EXPECT_EQ(rss.Channel.Required.Title(), QStringLiteral("Grüße aus Köln"));
    ASSERT_EQ(rss.Items.Count(), 1);
    EXPECT_EQ(rss.Items[0].Title, QStringLiteral("Übermäßig schön"));
}

// Feeds far longer than one piece of the reader, so that pieces end inside characters.
TEST(FeedFormats, LongFeedsInEveryEncodingKeepEveryCharacter)
{
    // 600 items keep every document above 40,000 bytes in each of the encodings.
    constexpr int ItemCount = 600;
    for (const char* encoding : {"utf-8", "windows-1251", "koi8-r", "UTF-16"}) {
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?><rss version=\"2.0\"><channel>"
                                     "<title>Новости дня</title>")
                          .arg(QLatin1String(encoding));
        for (int index = 0; index < ItemCount; ++index)
            xml += QStringLiteral("<item><title>Ёлка %1 и щука</title><description>Привет, мир %1"
                                  "</description></item>")
                       .arg(index);
        xml += QStringLiteral("</channel></rss>");
        // WriteBom puts a byte order mark in front of the Unicode encodings, which tells the
        // UTF-16 reader the byte order. isValid is false if Qt does not know the encoding name.
        QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
        ASSERT_TRUE(encoder.isValid()) << encoding;
        const QByteArray bytes = encoder.encode(xml);
        // Confirms the document really is long before it is parsed.
        ASSERT_GT(bytes.size(), 40000) << encoding;
        TSimpleRSS rss;
        ASSERT_EQ(ParseError(rss, bytes), "") << encoding;
        EXPECT_EQ(rss.Channel.Required.Title(), QStringLiteral("Новости дня")) << encoding;
        ASSERT_EQ(rss.Items.Count(), ItemCount) << encoding;
        // Every item is compared, because a character lost or doubled at a piece boundary shows
        // only in the item where the cut fell.
        for (int index = 0; index < ItemCount; ++index) {
            ASSERT_EQ(rss.Items[index].Title, QStringLiteral("Ёлка %1 и щука").arg(index)) << encoding;
            ASSERT_EQ(rss.Items[index].Description, QStringLiteral("Привет, мир %1").arg(index)) << encoding;
        }
    }
}

// Parsing into a document that has already been used must drop everything from the previous feed.
TEST(FeedFormats, AParseStartsFromFreshChannelAndItems)
{
    TSimpleRSS rss;
    rss.ParseBytes(FeedFixture(QStringLiteral("rss2.xml")));
    rss.ParseBytes(FeedFixture(QStringLiteral("rdf.xml")));
    // The result has two RDF items, not four. TTL is back to the default 60 although the RSS 2.0
    // fixture set 30, and the category list is empty again.
    EXPECT_EQ(rss.Items.Count(), 2);
    EXPECT_EQ(rss.Items[0].Title, QStringLiteral("Entry A"));
    EXPECT_EQ(rss.Channel.Optional.TTL(), 60);
    EXPECT_EQ(rss.Channel.Optional.Categories.Count(), 0);
}

TEST(FeedFormats, SeparateDocumentsParseConcurrently)
{
    const QByteArray feeds[] = {
        FeedFixture(QStringLiteral("rss2.xml")), FeedFixture(QStringLiteral("podcast.xml")),
        FeedFixture(QStringLiteral("rss-koi8r.xml")), FeedFixture(QStringLiteral("atom03.xml"))};
    // Atomic, because several threads may count a failure at the same time.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // One thread per fixture, each parsing it 50 times into its own TSimpleRSS. The lambda holds
    // the feed by reference, which stays valid because every thread is joined before feeds goes
    // out of scope.
    for (const QByteArray& feed : feeds)
        threads.emplace_back([&feed, &failures] {
            for (int i = 0; i < 50; ++i) {
                TSimpleRSS rss;
                // A parse counts as failed if it reports an error, yields no items or leaves the
                // channel title empty.
                if (!ParseError(rss, feed).empty() || rss.Items.Count() == 0 ||
                    rss.Channel.Required.Title().isEmpty())
                    ++failures;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
}
