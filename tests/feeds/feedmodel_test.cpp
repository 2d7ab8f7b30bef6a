// The feed document's setter rules and text forms.
#include "feeds/feederrors.h"
#include "feeds/itunesextra.h"
#include "feeds/languages.h"
#include "feeds/rsschannel.h"
#include "feeds/rssitem.h"
#include "feeds/simplerss.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(FeedModel, DefaultsOfANewDocument)
{
    TSimpleRSS rss;
    // A new document is RSS 2.0 with no items, TTL 60, English, no image and no skipped hours.
    EXPECT_EQ(rss.Version, QStringLiteral("2.0"));
    EXPECT_EQ(rss.XMLType, TXMLType::xtRSS);
    EXPECT_EQ(rss.Items.Count(), 0);
    EXPECT_EQ(rss.Channel.Optional.TTL(), 60);
    EXPECT_EQ(rss.Channel.Optional.Language, TLanguages::langEN);
    EXPECT_FALSE(rss.Channel.Optional.Image.Include);
    EXPECT_FALSE(rss.Channel.Optional.SkipHours[0]);
}

TEST(FeedModel, BlankRequiredTextsReadAsEmptyButKeepUntrimmedText)
{
    // Text made only of blanks or control characters reads back as empty. Text with content keeps
    // its leading and trailing blanks.
    TRSSChannelReq required;
    required.SetTitle(QStringLiteral("   "));
    required.SetLink(QStringLiteral("\t\r\n\x01"));
    required.SetDesc(QStringLiteral("  text "));
    EXPECT_EQ(required.Title(), QString());
    EXPECT_EQ(required.Link(), QString());
    EXPECT_EQ(required.Desc(), QStringLiteral("  text "));
    TRSSImageReq image;
    image.SetURL(QStringLiteral(" "));
    EXPECT_EQ(image.URL(), QString());
}

TEST(FeedModel, NumbersAreClamped)
{
    // TTL has a floor of 0. Image width is kept within 0 to 144 and height within 0 to 400.
    TRSSChannelOpt optional;
    optional.SetTTL(-5);
    EXPECT_EQ(optional.TTL(), 0);
    optional.SetTTL(15);
    EXPECT_EQ(optional.TTL(), 15);
    TRSSImageOpt image;
    image.SetWidth(500);
    image.SetHeight(-1);
    EXPECT_EQ(image.Width(), 144);
    EXPECT_EQ(image.Height(), 0);
    image.SetWidth(-3);
    image.SetHeight(401);
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 400);
}

TEST(FeedModel, PodcastSummaryKeepsFourThousandCharacters)
{
    TiTunesItemExtra extra;
    extra.SetSummary(QString(5000, QLatin1Char('x')));
    EXPECT_EQ(extra.Summary().size(), 4000);
    // A cut through a surrogate pair drops the lone half.
    extra.SetSummary(QString(3999, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x8E\xB5"));
    // 3999 characters plus the two halves make 4001 code units. The cut at 4000 splits the pair,
    // and dropping the lone half leaves 3999.
    EXPECT_EQ(extra.Summary().size(), 3999);
}

TEST(FeedModel, DurationTextForms)
{
    TiTunesDuration duration;
    duration.Hour = 1;
    duration.Minute = 5;
    duration.Second = 7;
    // Hour and minute are written without padding, and seconds with two digits.
    EXPECT_EQ(duration.Duration(), QStringLiteral("1:5:07"));
    duration.Second = 10;
    EXPECT_EQ(duration.Duration(), QStringLiteral("1:5:10"));

    // Padded input parses to the same numbers.
    duration.SetDuration(QStringLiteral("01:05:07"));
    EXPECT_EQ(duration.Hour, 1);
    EXPECT_EQ(duration.Minute, 5);
    EXPECT_EQ(duration.Second, 7);
    // Anything but three colon-separated numbers throws EConvertError and leaves the stored
    // duration unchanged.
    for (const char* text : {"1:05", "45", "a:b:c", ""}) {
        EXPECT_THROW(duration.SetDuration(QString::fromLatin1(text)), EConvertError) << text;
        EXPECT_EQ(duration.Duration(), QStringLiteral("1:5:07")) << text;
    }
}

TEST(FeedModel, KeywordsSplitAtEverySingleBlank)
{
    TiTunesKeywords keywords;
    // The outer blanks go first, then each single blank splits. The double blank between b and c
    // therefore gives an empty keyword. Text() joins with single blanks and so restores the double
    // one.
    keywords.SetText(QStringLiteral(" a b  c "));
    ASSERT_EQ(keywords.Count(), 4);
    EXPECT_EQ(keywords[0].Value, QStringLiteral("a"));
    EXPECT_EQ(keywords[1].Value, QStringLiteral("b"));
    EXPECT_EQ(keywords[2].Value, QString());
    EXPECT_EQ(keywords[3].Value, QStringLiteral("c"));
    EXPECT_EQ(keywords.Text(), QStringLiteral("a b  c"));

    TiTunesItemExtra extra;
    // ExplictText gives yes or no depending on the flag.
    EXPECT_EQ(extra.ExplictText(), QStringLiteral("no"));
    extra.Explict = true;
    EXPECT_EQ(extra.ExplictText(), QStringLiteral("yes"));
}

TEST(FeedModel, LanguagesMatchExactlyAndCaseSensitively)
{
    EXPECT_EQ(LanguageFromText(QStringLiteral("af")), TLanguages::langAF);
    EXPECT_EQ(LanguageFromText(QStringLiteral("en")), TLanguages::langEN);
    EXPECT_EQ(LanguageFromText(QStringLiteral("zh-cn")), TLanguages::langZH_CN);
    EXPECT_EQ(LanguageFromText(QStringLiteral("haw")), TLanguages::langHAW);
    EXPECT_EQ(LanguageFromText(QStringLiteral("uk")), TLanguages::langUK);
    // en-US and a text with a trailing blank find no match and give langX.
    EXPECT_EQ(LanguageFromText(QStringLiteral("en-US")), TLanguages::langX);
    EXPECT_EQ(LanguageFromText(QStringLiteral("ru ")), TLanguages::langX);
    // langX is 96, so the loop round-trips every code below it through its text.
    EXPECT_EQ(int(TLanguages::langX), 96);
    for (int i = 0; i < int(TLanguages::langX); ++i)
        EXPECT_EQ(LanguageFromText(LanguageText(TLanguages(i))), TLanguages(i));
}

TEST(FeedModel, EveryNewItemHasItsOwnNonAddressGuid)
{
    // Braces around 36 upper-case hex digits and hyphens.
    static const QRegularExpression registryForm(QStringLiteral("^\\{[0-9A-F-]{36}\\}$"));
    TRSSItems items;
    // Each Add makes a new GUID, so the two must differ.
    const QString first = items.Add().GUID.GUID;
    const QString second = items.Add().GUID.GUID;
    EXPECT_TRUE(registryForm.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, second);
    // The generated GUID is neither included nor a permalink, and no enclosure is included.
    EXPECT_FALSE(items[0].GUID.Include);
    EXPECT_FALSE(items[0].GUID.IsPermaLink);
    EXPECT_FALSE(items[0].Enclosure.Include);
}
