// The player panel's texts: the progress text, the song line of stations and files, the tray
// hint, and the marquee that scrolls a song line too wide for its label.
#include "items/ploxamediafile.h"
#include "items/ploxaradiostation.h"
#include "shell/player/marquee.h"
#include "shell/player/mpris/mprisservice.h"
#include "shell/player/statusline.h"

#include <gtest/gtest.h>

#include <mutex>

TEST(PlayerTextTest, PlayStatusTextCountsDownAndShowsPercent)
{
    struct
    {
        bool HasItem;
        double Length;
        double Position;
        const char* Expected;
    } const cases[] = {
        {false, 100, 10, "Nothing playing"},
        {true, 0, 0, ""},
        {true, -1, 0, ""},
        {true, 200, 50, "02:30 | 03:20 | 00:50 (25%)"},
        // Three hours: the minutes stay unpadded above 99.
        {true, 10800, 0, "180:00 | 180:00 | 00:00 (0%)"},
        // Seconds are truncated; the percent rounds half to even (12.5 -> 12).
        {true, 80.9, 10.1, "01:10 | 01:20 | 00:10 (12%)"},
        {true, 8, 1, "00:07 | 00:08 | 00:01 (12%)"},
        {true, 8, 3, "00:05 | 00:08 | 00:03 (38%)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayStatusText(c.HasItem, c.Length, c.Position), QString::fromUtf8(c.Expected))
            << c.Length << " " << c.Position;
}

TEST(PlayerTextTest, SongLinePrefersStatusThenErrorThenStreamTexts)
{
    TPloxaRadioStation station;
    station.Name = QStringLiteral("Jazz FM");
    station.StreamLabel = QStringLiteral("Live");
    station.StreamTitle = QStringLiteral("Miles - So What");
    station.StreamBitrate = QStringLiteral("128");
    EXPECT_EQ(SongLine(station), station.GetCaption() + " [Live] - Miles - So What (128 kbs)");
    station.ErrorText = QStringLiteral("Error #40: timeout");
    EXPECT_EQ(SongLine(station), station.GetCaption() + " - Error #40: timeout");
    station.StatusText = QStringLiteral("Connecting to stream...");
    EXPECT_EQ(SongLine(station), station.GetCaption() + " - Connecting to stream...");

    // A file has no stream texts.
    TPloxaMediaFile file;
    file.Name = QStringLiteral("Track");
    EXPECT_EQ(SongLine(file), file.GetCaption());
}

// Tool tips draw "&" literally: a doubled one would show twice.
TEST(PlayerTextTest, TrayHintKeepsAmpersands)
{
    EXPECT_EQ(TrayHintText(QStringLiteral("Ploxa"), QStringLiteral("Simon & Garfunkel")),
              QStringLiteral("Ploxa - Simon & Garfunkel    "));
}

TEST(PlayerTextTest, MarqueeScrollsOneCharacterPerTickAndStartsOver)
{
    TMarquee marquee;
    const QString line = QStringLiteral("abcd");
    // The first showing and every line that fits stay unscrolled.
    EXPECT_EQ(marquee.Next(line, false), "abcd");
    EXPECT_EQ(marquee.Next(line, false), "bcda");
    EXPECT_EQ(marquee.Next(line, false), "cdab");
    // Once the offset reaches the line's length it starts over, then scrolls again.
    EXPECT_EQ(marquee.Next(line, false), "abcd");
    EXPECT_EQ(marquee.Offset(), 1);
    EXPECT_EQ(marquee.Next(line, false), "bcda");
    // A new line restarts from the beginning.
    EXPECT_EQ(marquee.Next(QStringLiteral("wxyz"), false), "wxyz");
    EXPECT_EQ(marquee.Next(QStringLiteral("wxyz"), false), "xyzw");
    // A line that fits never scrolls.
    EXPECT_EQ(marquee.Next(QStringLiteral("wxyz"), true), "wxyz");
    EXPECT_EQ(marquee.Next(QStringLiteral("wxyz"), true), "wxyz");
    EXPECT_EQ(marquee.LastStatusLine(), "wxyz");
}

TEST(PlayerTextTest, RoundingIsHalfToEven)
{
    EXPECT_EQ(RoundEven(0.5), 0);
    EXPECT_EQ(RoundEven(1.5), 2);
    EXPECT_EQ(RoundEven(2.5), 2);
    EXPECT_EQ(RoundEven(2.6), 3);
}

TEST(PlayerTextTest, MediaControlsShowAStationsSongAsTitle)
{
    TPloxaRadioStation station;
    station.Id = 7;
    station.Name = QStringLiteral("Jazz FM");
    QVariantMap metadata = MprisMetadata(&station, 0);
    // No song announced yet: the station's name.
    EXPECT_EQ(metadata.value("xesam:title").toString(), station.GetDisplayName());
    station.StreamTitle = QStringLiteral("Miles - So What");
    metadata = MprisMetadata(&station, 123);
    EXPECT_EQ(metadata.value("xesam:title").toString(), "Miles - So What");
    EXPECT_EQ(metadata.value("xesam:album").toString(), station.GetDisplayName());
    EXPECT_FALSE(metadata.contains("mpris:length")); // a live stream has no length
    EXPECT_TRUE(MprisMetadata(nullptr, 0).isEmpty());
}
