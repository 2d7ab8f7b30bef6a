// Format detection, required elements and the element reading rules.
#include "feedtesthelpers.h"

#include "feeds/feederrors.h"

#include <QDateTime>

namespace {
// Prefix of the message thrown for an absent required element; a nested element is named as
// "parent -> child", as in "item -> title" below.
const std::string Missing = "Required Field Missing. Field: ";
} // namespace

// The root name picks the format whatever its case ("RSS" and "Feed" are accepted). An rss root
// counts as iTunes when it declares the itunes namespace or carries an attribute named itunes. Any
// other root, prefixed or not, is rejected with its qualified name in the message.
TEST(FeedRules, RootNameSelectsTheFormat)
{
    struct TCase
    {
        QByteArray document;
        TXMLType type;
    };
    // The two iTunes cases carry link and description because an iTunes channel requires them; the
    // plain RSS case needs only a title.
    const TCase cases[] = {
        {"<RSS><channel><title>t</title></channel></RSS>", TXMLType::xtRSS},
        {"<rss xmlns:itunes=\"http://www.itunes.com/dtds/podcast-1.0.dtd\"><channel><title>t</title>"
         "<link>l</link><description>d</description></channel></rss>",
         TXMLType::xtiTunes},
        {"<rss itunes=\"yes\"><channel><title>t</title><link/><description/></channel></rss>",
         TXMLType::xtiTunes},
        {Rdf(""), TXMLType::xtRDF},
        {"<Feed/>", TXMLType::xtAtom},
    };
    // Each case parses into its own TSimpleRSS, so XMLType reflects only that document.
    for (const TCase& c : cases) {
        TSimpleRSS rss;
        EXPECT_EQ(ParseError(rss, c.document), "") << c.document.toStdString();
        EXPECT_EQ(rss.XMLType, c.type) << c.document.toStdString();
    }
    // The one-argument ParseError builds a throwaway parser, since only the message matters here.
    EXPECT_EQ(ParseError("<html><body/></html>"), "unkown format: html");
    EXPECT_EQ(ParseError("<x:Doc xmlns:x=\"urn:x\"/>"), "unkown format: x:Doc");
}

// Each document lacks exactly one required element, and the thrown message must name it. "<rss/>"
// shows that even a missing channel is reported as a missing title. Cases that test image or
// textInput keep an item in the channel, because a channel without items or categories reads
// nothing past its required check.
TEST(FeedRules, MissingRequiredElementsAreReportedByName)
{
    struct TCase
    {
        QByteArray document;
        std::string field;
    };
    const QByteArray title = "<title>t</title>";
    const QByteArray podcastHead = "<title>t</title><link>l</link><description>d</description>";
    // Podcasts add link, description, enclosure length, source url and image link to the plain RSS
    // rules. The three RDF enclosure cases each drop one attribute, so url, length and type are
    // checked separately.
    const TCase cases[] = {
        {Rss(""), "title"},
        {"<rss/>", "title"},
        {Rss(title + "<item><link>x</link></item>"), "item -> title"},
        {Rss(title + "<image><title>i</title></image><item/>"), "image -> url"},
        {Rss(title + "<item><title>x</title></item><textInput><title/><description/><link/></textInput>"),
         "textInput -> name"},
        {Podcast("<title>t</title><description>d</description>"), "link"},
        {Podcast("<title>t</title><link>l</link>"), "description"},
        {Podcast(podcastHead + "<item><title>x</title><enclosure url=\"u\" type=\"t\"/></item>"),
         "enclosure -> length"},
        {Podcast(podcastHead + "<item><title>x</title><source>s</source></item>"), "source -> url"},
        {Podcast(podcastHead + "<image><url>u</url><title>t</title></image><item/>"), "image -> link"},
        {Rdf("<item><title>x</title><enclosure length=\"1\" type=\"t\"/></item>"), "enclosure -> url"},
        {Rdf("<item><title>x</title><enclosure url=\"u\" type=\"t\"/></item>"), "enclosure -> length"},
        {Rdf("<item><title>x</title><enclosure url=\"u\" length=\"1\"/></item>"), "enclosure -> type"},
        {Rdf("<item><description>x</description><source>s</source></item>"), "source -> url"},
        {Rdf("<image><url>u</url><link>l</link></image>"), "image -> title"},
        {Atom("<entry><id>1</id><updated>2008-01-01T00:00:00Z</updated></entry>"), "entry -> title"},
    };
    // A successful parse is recorded as a failure. Only ESimpleRSSException is caught, so a
    // different exception type escapes and fails the test.
    for (const TCase& c : cases) {
        TSimpleRSS rss;
        try {
            rss.ParseBytes(c.document);
            ADD_FAILURE() << "parsed: " << c.document.toStdString();
        } catch (const ESimpleRSSException& error) {
            EXPECT_EQ(error.what(), Missing + c.field) << c.document.toStdString();
        }
    }
}

// The same channel passes as plain RSS. Declaring the itunes namespace makes link required, and
// link is reported before the also-missing description.
TEST(FeedRules, PodcastDeclarationRaisesTheChannelRequirements)
{
    const QByteArray channel = "<title>t</title><item><title>x</title></item>";
    EXPECT_EQ(ParseError(Rss(channel)), "");
    EXPECT_EQ(ParseError(Podcast(channel)), Missing + "link");
}

// Two reading rules are compared here. Title keeps only its first child node, so "A" survives and
// the CDATA "B" is dropped. Description ends up as exactly the CDATA text, without the surrounding
// newline and indentation. Link accepts only a single text node.
TEST(FeedRules, ElementValueNeedsOneTextWhileFirstChildValueTakesTheFirst)
{
    TSimpleRSS rss;
    ASSERT_EQ(ParseError(rss, Rss("<title>t</title><item><title>A<![CDATA[B]]></title>"
                                  "<description>\n  <![CDATA[<p>d</p>]]>\n</description></item>")),
              "");
    EXPECT_EQ(rss.Items[0].Title, QStringLiteral("A"));
    EXPECT_EQ(rss.Items[0].Description, QStringLiteral("<p>d</p>"));

    // Both a text-plus-CDATA pair and an element child make link fail with the same message.
    for (const QByteArray& link : {QByteArray("A<![CDATA[B]]>"), QByteArray("<b>x</b>")})
        EXPECT_EQ(ParseError(Rss("<title>t</title><item><title>x</title><link>" + link + "</link></item>")),
                  "Element does not contain a single text node")
            << link.toStdString();
}

// In plain RSS that declares the content namespace, content:encoded fills Content while
// description stays in Description. In a podcast the same item leaves Content empty.
TEST(FeedRules, RssKeepsContentEncodedBesideDescriptionPodcastsKeepDescriptionOnly)
{
    const QByteArray item = "<item><title>x</title><description>D</description>"
                            "<content:encoded>E</content:encoded></item>";
    const QByteArray ns = " xmlns:content=\"http://purl.org/rss/1.0/modules/content/\"";
    TSimpleRSS rss;
    ASSERT_EQ(ParseError(rss, Rss("<title>t</title>" + item, ns)), "");
    EXPECT_EQ(rss.Items[0].Description, QStringLiteral("D"));
    EXPECT_EQ(rss.Items[0].Content, QStringLiteral("E"));

    TSimpleRSS podcast;
    // Empty <link/> and <description/> are enough to pass the podcast channel requirements.
    ASSERT_EQ(ParseError(podcast, Podcast("<title>t</title><link/><description/>" + item)), "");
    EXPECT_EQ(podcast.Items[0].Description, QStringLiteral("D"));
    EXPECT_EQ(podcast.Items[0].Content, QString());
}

// In plain RSS a missing length reads as an empty string and fails integer conversion, rather than
// raising the missing-field error that podcasts and RDF give.
TEST(FeedRules, EnclosureLengthIsAnInteger)
{
    const QByteArray title = "<title>t</title>";
    EXPECT_EQ(ParseError(Rss(title + "<item><title>x</title><enclosure url=\"u\" type=\"t\"/></item>")),
              "'' is not a valid integer value");
    EXPECT_EQ(ParseError(Rss(title + "<item><title>x</title><enclosure url=\"u\" length=\"big\"/></item>")),
              "'big' is not a valid integer value");
    // ttl goes through the same integer conversion once the channel has an item. Compare the
    // channel without items below, where a bad ttl passes.
    EXPECT_EQ(ParseError(Rss(title + "<ttl>soon</ttl><item><title>x</title></item>")),
              "'soon' is not a valid integer value");
    TSimpleRSS rss;
    // Surrounding spaces are tolerated, so " 42 " becomes 42, and a plain RSS enclosure may omit
    // url and type.
    ASSERT_EQ(ParseError(rss, Rss(title + "<item><title>x</title><enclosure length=\" 42 \"/></item>")), "");
    EXPECT_EQ(rss.Items[0].Enclosure.Length, 42);
    EXPECT_EQ(rss.Items[0].Enclosure.URL, QString());
}

// The comparison is case-sensitive: only an exact "true" or an absent attribute sets IsPermaLink,
// so "TRUE" reads as false.
TEST(FeedRules, GuidPermaLinkOnlyForExactTrueOrNoAttribute)
{
    struct TCase
    {
        const char* attribute;
        bool permaLink;
    };
    for (const TCase& c : {TCase{" isPermaLink=\"false\"", false}, TCase{" isPermaLink=\"TRUE\"", false},
                           TCase{" isPermaLink=\"true\"", true}, TCase{"", true}}) {
        TSimpleRSS rss;
        ASSERT_EQ(ParseError(rss, Rss(QByteArray("<title>t</title><item><title>x</title><guid") +
                                      c.attribute + ">g</guid></item>")),
                  "");
        EXPECT_EQ(rss.Items[0].GUID.IsPermaLink, c.permaLink) << c.attribute;
        EXPECT_TRUE(rss.Items[0].GUID.Include);
        EXPECT_EQ(rss.Items[0].GUID.GUID, QStringLiteral("g"));
    }
}

// With no item and no category the parse succeeds but leaves title and description empty and
// Language at langEN. A non-numeric ttl raises no error, which shows the optional elements were
// never read.
TEST(FeedRules, RssChannelWithoutItemsOrCategoriesReadsNothingMore)
{
    TSimpleRSS rss;
    ASSERT_EQ(ParseError(rss, Rss("<title>t</title><description>d</description><language>ru</language>"
                                  "<ttl>bad</ttl>")),
              "");
    EXPECT_EQ(rss.Items.Count(), 0);
    EXPECT_EQ(rss.Channel.Required.Title(), QString());
    EXPECT_EQ(rss.Channel.Required.Desc(), QString());
    EXPECT_EQ(rss.Channel.Optional.Language, TLanguages::langEN);
}

// A single category is enough for the channel's optional elements to be read without any item.
TEST(FeedRules, ChannelElementsDetails)
{
    TSimpleRSS rss;
    ASSERT_EQ(ParseError(rss, Rss("<title>t</title><category>c</category><language>xx-yy</language>"
                                  "<image><url>u</url><title>i</title><width>500</width></image>"
                                  "<textInput><title>a</title><description>b</description><name>n</name>"
                                  "<link>l</link></textInput><cloud/>"
                                  "<skipHours><hour>24</hour><hour>07</hour><hour>5</hour></skipHours>"
                                  "<skipDays><day>monday</day><day>Friday</day></skipDays>")),
              "");
    const TRSSChannelOpt& optional = rss.Channel.Optional;
    // An unrecognised language maps to langX, and its raw text is kept in XLang.
    EXPECT_EQ(optional.Language, TLanguages::langX);
    EXPECT_EQ(optional.XLang, QStringLiteral("xx-yy"));
    EXPECT_TRUE(optional.Image.Include);
    EXPECT_EQ(optional.Image.Required.Link(), QString());
    // Image link is empty because the document gives none, which plain RSS permits. A width of 500
    // reads back as 144.
    EXPECT_EQ(optional.Image.Optional.Width(), 144);
    EXPECT_TRUE(optional.TextInput.Include);
    EXPECT_EQ(optional.TextInput.TextInputName, QStringLiteral("n"));
    // An empty <cloud/> is not counted as included.
    EXPECT_FALSE(optional.Cloud.Include);
    // Of the listed hours only "5" takes effect. "24" is not stored, and "07" with its leading
    // zero leaves hour 7 unset.
    EXPECT_TRUE(optional.SkipHours[5]);
    EXPECT_FALSE(optional.SkipHours[7]);
    // Day names match case-sensitively, so "Friday" is set and "monday" is not.
    EXPECT_TRUE(optional.SkipDays.Friday);
    EXPECT_FALSE(optional.SkipDays.Monday);
}

// dc:date comes after pubDate here, yet pubDate is kept. Its text is rendered back with GMT
// written as "Z".
TEST(FeedRules, PubDateWinsOverDcDateWhateverTheirOrder)
{
    TSimpleRSS rss;
    ASSERT_EQ(ParseError(rss, Rss("<title>t</title><item><title>x</title>"
                                  "<pubDate>Thu, 01 May 2008 09:00:00 GMT</pubDate>"
                                  "<dc:date>2001-01-01T00:00:00Z</dc:date></item>",
                                  " xmlns:dc=\"http://purl.org/dc/elements/1.1/\"")),
              "");
    EXPECT_EQ(rss.Items[0].PubDate.Text(), QStringLiteral("Thu, 01 May 2008 09:00:00 Z"));
}

// Title, link and guid keep their first occurrence; later duplicates and media:title do not
// replace them. Categories accumulate in document order however they interleave with other
// elements.
TEST(FeedRules, AnItemTakesTheFirstOfEachElementAndEveryCategoryInOrder)
{
    TSimpleRSS rss;
    ASSERT_EQ(ParseError(rss, Rss("<title>t</title><item><category>a</category><title>first</title>"
                                  "<link>http://one/</link><category>b</category><title>second</title>"
                                  "<link>http://two/</link><media:title>third</media:title>"
                                  "<guid>g1</guid><guid>g2</guid><category>c</category></item>",
                                  " xmlns:media=\"http://search.yahoo.com/mrss/\"")),
              "");
    const TRSSItem& item = rss.Items[0];
    EXPECT_EQ(item.Title, QStringLiteral("first"));
    EXPECT_EQ(item.Link, QStringLiteral("http://one/"));
    EXPECT_EQ(item.GUID.GUID, QStringLiteral("g1"));
    QStringList categories;
    for (const TRSSItemCategory& category : item.Categories)
        categories << category.Title;
    EXPECT_EQ(categories, QStringList({"a", "b", "c"}));
}

// A declared internal entity expands, including the numeric reference &#169; inside it. An entity
// whose value is itself an entity reference stays as the literal "&nest;". The predefined &amp;
// and hex character references resolve, so &#x44F; becomes "я".
TEST(FeedRules, EntityReferencesResolveOnlyToPlainDeclaredText)
{
    TSimpleRSS rss;
    ASSERT_EQ(ParseError(rss, "<!DOCTYPE rss [<!ENTITY co \"Example &#169; Co\"><!ENTITY nest \"&co;\">]>" +
                                  Rss("<title>&co; news</title><item><title>&nest;</title>"
                                      "<description>a &amp; b&#x44F;</description></item>")),
              "");
    EXPECT_EQ(rss.Items[0].Title, QStringLiteral("&nest;"));
    EXPECT_EQ(rss.Items[0].Description, QStringLiteral("a & bя"));
    // The channel title is read only when there are items, as here.
    EXPECT_EQ(rss.Channel.Required.Title(), QStringLiteral("Example © Co news"));
}
