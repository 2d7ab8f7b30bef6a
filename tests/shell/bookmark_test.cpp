// The podcast bookmark window on a real sound channel: the time it opens with, the checks of
// time and description, and the stored row with the article's bookmarks reloaded.
#include "items/ploxarssarticle.h"
#include "playback/sound/sound.h"
#include "shell/feeds/frmaddbookmark.h"
#include "shellfixture.h"
#include "storage/feedstore.h"
#include "support/audiofixtures.h"

#include <QLineEdit>
#include <QPlainTextEdit>

using BookmarkWindowTest = ShellDataTest;

// TimeText drops the fraction and splits the whole seconds: 3725.9 gives 3725, which is 1 hour
// (3600), 2 minutes (120) and 5 seconds, while a negative time reads as zero.
TEST(BookmarkTimeTest, TheTimeIsWholeSecondsInTwoDigitParts)
{
    EXPECT_EQ(TFrmAddRSSMediaBookmark::TimeText(3725.9), "01:02:05");
    EXPECT_EQ(TFrmAddRSSMediaBookmark::TimeText(0), "00:00:00");
    EXPECT_EQ(TFrmAddRSSMediaBookmark::TimeText(-3), "00:00:00");
}

TEST_F(BookmarkWindowTest, ChecksTheTimeAndDescriptionAndStoresTheBookmark)
{
    ASSERT_TRUE(Sound::Init());
    const QString file = Home.File("episode.mp3");
    ASSERT_TRUE(WriteMp3(file, SinePcm(4.0, 440.0)));
    const HSOUND channel = Sound::StreamCreateFile(file, 0);
    ASSERT_NE(channel, 0u);
    // The stream is 4 seconds long and set 2.5 seconds in, so the window must open at 00:00:02,
    // with the half second dropped as in TimeText.
    ASSERT_TRUE(Sound::ChannelSetPosition(channel, Sound::ChannelSeconds2Bytes(channel, 2.5)));

    TRssChannelRecord feed;
    feed.RssUrl = "http://cast.example/rss";
    const int channelId = Db->AddRssChannel(feed);
    Db->Exec("INSERT INTO ploxa_rss_article (channel_id, name, url, pub_date) VALUES (?, 'Episode', 'e1', 0)",
             {channelId});
    TPloxaRSSArticle article;
    // The window only needs the article's id. MAX(id) picks the row just inserted, so the stored
    // bookmarks can be matched to it below.
    article.Id = Db->ScalarInt("SELECT MAX(id) FROM ploxa_rss_article");
    TFeedStore store(*Db);

    TFrmAddRSSMediaBookmark window(article, channel, store, nullptr);
    auto* time = window.findChild<QLineEdit*>("medTime");
    auto* description = window.findChild<QPlainTextEdit*>("MDescription");
    EXPECT_EQ(time->text(), "00:00:02");

    // Each refused pair must leave Save false with that exact problem text. 9 seconds is past the
    // 4 second stream, 99 minutes is not a valid time, and a description of blanks counts as
    // empty.
    const struct
    {
        QString Time;
        QString Description;
        QString Problem;
    } refused[] = {
        {"00:00:09", "later", "Selected position is greater than media duration. Please enter correct time."},
        {"00:99:00", "bad", "Please enter valid time"},
        {"00:00:01", "   \n ", "Please enter description"},
    };
    for (const auto& test : refused) {
        time->setText(test.Time);
        description->setPlainText(test.Description);
        EXPECT_FALSE(window.Save());
        EXPECT_EQ(window.Problem(), test.Problem);
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ploxa_rss_article_bookmark"), 0);

    // Saving the same time and description twice stores two rows, so the count below is 2. The
    // description is stored as typed, with its outer and doubled spaces kept.
    for (int twice = 0; twice < 2; ++twice) {
        time->setText("00:00:00");
        description->setPlainText(" Bob's  intro ");
        ASSERT_TRUE(window.Save()) << window.Problem().toStdString();
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ploxa_rss_article_bookmark WHERE article_id = ? AND position = 0 "
                    "AND time_str = '00:00:00' AND description = ' Bob''s  intro '",
                    {article.Id}),
              2);
    EXPECT_EQ(article.Children.Count(), 2) << "the article's bookmarks were reloaded";
    Sound::StreamFree(channel);
}
