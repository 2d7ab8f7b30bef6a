// What the rows of the two lists show.
#include "shell/rowspec.h"

#include "items/ploxaradiostation.h"
#include "items/ploxarssarticle.h"
#include "items/ploxarsschannel.h"

#include <gtest/gtest.h>

namespace {
// One pixel per character: a caption fits when it has at most `room` characters.
int Chars(const QString& text)
{
    return int(text.size());
}
} // namespace

TEST(RowsTest, CaptionIsShortenedWithDots)
{
    EXPECT_EQ(FitCaption("Radio Paradise", 20, Chars), "Radio Paradise");
    EXPECT_EQ(FitCaption("Radio Paradise", 14, Chars), "Radio Paradise");
    EXPECT_EQ(FitCaption("Radio Paradise", 10, Chars), "Radio P...");
    EXPECT_EQ(FitCaption("Radio Paradise", 2, Chars), "...");
    EXPECT_EQ(FitCaption("Radio Paradise", 0, Chars), "");
}

TEST(RowsTest, AuthorColumnOnlyWhenAWiderAuthorFollows)
{
    struct TCase
    {
        QStringList Authors;
        bool Shown;
    };
    const TCase cases[] = {
        {{"Ann", "Ann", "Ann"}, false},
        {{"Longest Name", "Ann"}, false},
        {{"", "Ann"}, false},
        {{"Ann", "Bob Smith"}, true},
    };
    for (const TCase& c : cases) {
        TColumnWidths widths;
        for (const QString& author : c.Authors)
            widths.Note(EColumn::Author, author);
        EXPECT_EQ(widths.AuthorShown(), c.Shown) << c.Authors.join(',').toStdString();
    }
    TColumnWidths widths;
    widths.Note(EColumn::Country, "Italy");
    widths.Note(EColumn::Country, "Spain"); // a tie keeps the first
    widths.Note(EColumn::Country, "Peru");
    EXPECT_EQ(widths.Widest(EColumn::Country), "Italy");
}

TEST(RowsTest, ChannelShowsTotalUnreadAndAudioCounts)
{
    TPloxaRSSChannel channel;
    channel.Id = 12;
    channel.Name = "Science Hour";
    channel.TotalCount = 10;
    channel.UnreadCount = 3;
    channel.MediaCount = 2;
    const TRowSpec spec = CategoryRowSpec(&channel, TRowContext{});
    ASSERT_EQ(spec.Right.size(), 3);
    EXPECT_EQ(spec.Right[0].Text, "[10]");
    EXPECT_EQ(spec.Right[1].Text, "2");
    EXPECT_EQ(spec.Right[1].Tone, ETone::Green);
    EXPECT_EQ(spec.Right[2].Text, "3");
    EXPECT_EQ(spec.Right[2].Tone, ETone::Blue);
    EXPECT_TRUE(spec.Bold);
    EXPECT_EQ(spec.Icon, EIcon::ChannelUnread);

    channel.UnreadCount = 0;
    channel.Refreshing = true;
    channel.RefreshReceived = 2048;
    channel.RefreshTotal = 0;
    const TRowSpec refreshing = CategoryRowSpec(&channel, TRowContext{});
    EXPECT_FALSE(refreshing.Bold);
    ASSERT_EQ(refreshing.ExtraLines.size(), 1);
    EXPECT_TRUE(refreshing.ExtraLines[0].startsWith("Refresing: 2"));
    EXPECT_EQ(RowExtraLines(&channel, true), 1);
}

TEST(RowsTest, StarOnlyOutsideTheFavoritesModeAndPlayingMark)
{
    TPloxaRadioStation station;
    station.Name = "Jazz FM";
    TRowContext context;
    context.Mode = EWorkMode::Radio;
    context.CurrentItem = &station;
    TRowSpec spec = ItemRowSpec(&station, context);
    EXPECT_TRUE(spec.Star);
    EXPECT_EQ(spec.SecondIcon, EIcon::Playing);
    context.Mode = EWorkMode::Favorites;
    context.CurrentItem = nullptr;
    spec = ItemRowSpec(&station, context);
    EXPECT_FALSE(spec.Star);
    EXPECT_EQ(spec.SecondIcon, EIcon::None);
}

TEST(RowsTest, QueuedArticleDownloadShowsOneLine)
{
    TPloxaRSSArticle article;
    article.Name = "Episode";
    article.Read = true;
    article.DownloadQueued = true;
    TRowContext context;
    context.Mode = EWorkMode::Feeds;
    TRowSpec spec = ItemRowSpec(&article, context);
    EXPECT_EQ(spec.ExtraLines, QStringList({"Media download queued"}));
    article.Downloading = true;
    spec = ItemRowSpec(&article, context);
    ASSERT_EQ(spec.ExtraLines.size(), 1) << "downloading wins over queued";
    EXPECT_TRUE(spec.ExtraLines[0].startsWith("Downloading media: "));
}
