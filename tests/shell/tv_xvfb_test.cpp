// The TV-out window on a real X display (run under Xvfb) with the overlay sink the display
// offers (xvimagesink or ximagesink): the picture drawn into the window is not blank.
#include "../playback/videofixtures.h"
#include "items/ploxaradiostation.h"
#include "playback/sound/video.h"
#include "playback/tvplayer.h"
#include "shell/common/inifile.h"
#include "shell/common/shellactions.h"
#include "shell/player/playercontroller.h"
#include "shell/tv/frmtvout.h"
#include "shell/tv/tvfeature.h"
#include "shell/tv/videopanel.h"
#include "shellfixture.h"
#include "support/waitfor.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSet>

namespace {
// Adds nothing to ShellDataTest; it only names the suite.
class TvXvfbTest : public ShellDataTest
{
};

TEST_F(TvXvfbTest, TheOverlayPictureInTheWindowIsNotBlank)
{
    // Skipped on any platform but xcb, since the window must be grabbed from a real display.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
    QMap<QString, TServedFile> files;
    files.insert(QStringLiteral("/tv.ts"), {VideoTs(8, 320, 240), "video/mp2t"});
    const auto server = ServeFiles(files);

    TIniFile ini(Home.Path() + QStringLiteral("ploxa.ini"));
    QWidget main;
    TShellActions actions(&main);
    // An empty variable leaves the choice to the default sink set for the platform on the next
    // line.
    qputenv("PLOXA_VIDEO_SINK", "");
    Video::SetDefaultSink(Video::SinkForPlatform(QGuiApplication::platformName()));
    TPlayerController player(*Db, ini, QStringLiteral("Ploxa"));
    TFrmTVOut window(player, actions, QStringLiteral("Ploxa"), true);
    ConnectTvOut(player, window);
    player.Start();
    TPloxaTVStation station;
    station.Name = QStringLiteral("Loop TV");
    station.MediaUrl = server->Url(QStringLiteral("/tv.ts"));
    player.PlayItem(&station);
    ASSERT_TRUE(WaitFor(
        [&] { return player.Tv().TvStarted() && Video::FrameCount(player.Tv().Channel()) > 40; }, 30000));
    EXPECT_TRUE(window.isVisible());

    // The panel's native window is grabbed from the screen, which is where an overlay sink draws,
    // rather than read from the widget.
    const QImage shot = window.screen()
                            ->grabWindow(window.PanelTVOut->winId())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.isNull());
    // Every third pixel is sampled; distinct colours tell a real picture from a flat fill.
    QSet<QRgb> colours;
    int dark = 0;
    int bright = 0;
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3) {
            const QRgb pixel = shot.pixel(x, y);
            colours.insert(pixel);
            dark += qGray(pixel) < 30;
            bright += qGray(pixel) > 170;
        }
    EXPECT_GT(colours.size(), 10) << "the picture is one flat colour";
    EXPECT_GT(dark, 50);
    EXPECT_GT(bright, 5);
    // Shutdown must leave no video stream behind.
    player.Shutdown();
    EXPECT_EQ(Video::StreamCount(), 0);
}
} // namespace
