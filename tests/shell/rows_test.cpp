// What the rows of the two lists show.
#include "shell/lists/rowcontent.h"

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

// Fourteen characters fit in 14. With 10 the caption becomes 7 characters plus three dots, 10 in
// all. With 2 only the dots remain, and zero room gives an empty string.
TEST(RowsTest, CaptionIsShortenedWithDots)
{
    EXPECT_EQ(FitCaption("Radio Paradise", 20, Chars), "Radio Paradise");
    EXPECT_EQ(FitCaption("Radio Paradise", 14, Chars), "Radio Paradise");
    EXPECT_EQ(FitCaption("Radio Paradise", 10, Chars), "Radio P...");
    EXPECT_EQ(FitCaption("Radio Paradise", 2, Chars), "...");
    EXPECT_EQ(FitCaption("Radio Paradise", 0, Chars), "");
}

// Repeated equal authors, a narrower follower and an empty first author all hide the column; only
// Ann followed by Bob Smith shows it.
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
    // With the default context the right side shows the total in brackets, then the media count in
    // green, then the unread count in blue. Unread items make the row bold and choose the unread
    // icon.
    const TRowContent content = CategoryRowContent(&channel, TRowContext{});
    ASSERT_EQ(content.Right.size(), 3);
    EXPECT_EQ(content.Right[0].Text, "[10]");
    EXPECT_EQ(content.Right[1].Text, "2");
    EXPECT_EQ(content.Right[1].Tone, ETone::Green);
    EXPECT_EQ(content.Right[2].Text, "3");
    EXPECT_EQ(content.Right[2].Tone, ETone::Blue);
    EXPECT_TRUE(content.Bold);
    EXPECT_EQ(content.Icon, EIcon::ChannelUnread);

    // With nothing unread and a refresh under way, the row is no longer bold and gains a single
    // progress line, which RowExtraLines reports as well.
    channel.UnreadCount = 0;
    channel.Refreshing = true;
    channel.RefreshReceived = 2048;
    channel.RefreshTotal = 0;
    const TRowContent refreshing = CategoryRowContent(&channel, TRowContext{});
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
    // In radio mode the station gets a star, and as CurrentItem it gets the playing icon;
    // favourites mode without a current item drops both.
    TRowContent content = ItemRowContent(&station, context);
    EXPECT_TRUE(content.Star);
    EXPECT_EQ(content.SecondIcon, EIcon::Playing);
    context.Mode = EWorkMode::Favorites;
    context.CurrentItem = nullptr;
    content = ItemRowContent(&station, context);
    EXPECT_FALSE(content.Star);
    EXPECT_EQ(content.SecondIcon, EIcon::None);
}

TEST(RowsTest, QueuedArticleDownloadShowsOneLine)
{
    TPloxaRSSArticle article;
    article.Name = "Episode";
    article.Read = true;
    article.DownloadQueued = true;
    TRowContext context;
    context.Mode = EWorkMode::Feeds;
    // A read article queued for download shows one queued line; once it is also downloading, that
    // line is replaced rather than joined.
    TRowContent content = ItemRowContent(&article, context);
    EXPECT_EQ(content.ExtraLines, QStringList({"Media download queued"}));
    article.Downloading = true;
    content = ItemRowContent(&article, context);
    ASSERT_EQ(content.ExtraLines.size(), 1) << "downloading wins over queued";
    EXPECT_TRUE(content.ExtraLines[0].startsWith("Downloading media: "));
}
