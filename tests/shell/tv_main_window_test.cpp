// Internet TV in the whole window: an address handed over from outside plays as TV in the
// TV-out window when its stream has a picture and as radio when it carries sound only; a TV
// station picked from the lists plays there too, and radio afterwards closes the window with
// no video stream left running.
#include "../playback/videofixtures.h"
#include "items/ploxaradiostation.h"
#include "playback/currentchannel.h"
#include "playback/sound/video.h"
#include "playback/tvplayer.h"
#include "shell/common/playercontrol.h"
#include "shell/frmmain.h"
#include "shell/player/playercontroller.h"
#include "shell/tv/frmtvout.h"
#include "shell/tv/tvfeature.h"
#include "support/audiofixtures.h"
#include "support/temphome.h"
#include "support/waitfor.h"
#include "util/openargument.h"

#include <QDir>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {
// Upper bound given to every WaitFor in this file.
constexpr int Patience = 20000;

class TvMainWindowTest : public ::testing::Test
{
protected:
    // Built once for the suite. The sound server must exist before the playlist, because its
    // stream URL is written into the playlist's body.
    static void SetUpTestSuite()
    {
        QMap<QString, TServedFile> sound;
        sound.insert(QStringLiteral("/live/radio"), {StreamMp3(4), "audio/mpeg"});
        // release() hands ownership to the static pointer, which TearDownTestSuite deletes.
        SoundServer = ServeFiles(sound).release();
        QMap<QString, TServedFile> files;
        files.insert(QStringLiteral("/live/channel.ts"), {VideoTs(4, 320, 240), "video/mp2t"});
        // A playlist says nothing of what its stream carries: only the stream shows it is sound.
        files.insert(QStringLiteral("/live/radio.m3u"),
                     {"#EXTM3U\n" + SoundServer->Url(QStringLiteral("/live/radio")).toUtf8() + "\n",
                      "audio/x-mpegurl"});
        Server = ServeFiles(files).release();
    }
    static void TearDownTestSuite()
    {
        delete Server;
        delete SoundServer;
    }

    // The window is built without catalogue import, hot keys or tray, and Ask always answers yes,
    // so no confirmation stops a test.
    void SetUp() override
    {
        TMainWindowOptions options;
        options.ImportCatalogue = false;
        options.RegisterHotKeys = false;
        options.CreateTray = false;
        Window = std::make_unique<TFrmMain>(options);
        Window->Ask = [](const QString&) { return true; };
        Window->show();
        // Lets the shown window finish setting up before its children are looked up.
        QCoreApplication::processEvents();
        Tv = Window->findChild<TTvFeature*>();
        ASSERT_TRUE(Tv);
        // Player() gives the general player interface; the cast reaches the controller's Tv() and
        // CurrentItem(), and the test stops if the cast fails.
        Controller = dynamic_cast<TPlayerController*>(&Window->Player());
        ASSERT_TRUE(Controller);
    }
    // The window is destroyed here, so any video stream still counted afterwards has outlived it.
    void TearDown() override
    {
        Window->SetSessionEnding(true);
        Window->close();
        Window.reset();
        EXPECT_EQ(Video::StreamCount(), 0);
    }

    void Open(const QString& path)
    {
        // The served URL is classified like a command-line argument, resolved against the root
        // directory, and handed to the window as if it came from outside.
        Window->OpenArguments({ClassifyOpenArgument(Server->Url(path), QDir::rootPath())});
    }

    static TTestHttpServer* Server;
    static TTestHttpServer* SoundServer;
    TempHome Home;
    std::unique_ptr<TFrmMain> Window;
    TTvFeature* Tv = nullptr;
    TPlayerController* Controller = nullptr;
};
TTestHttpServer* TvMainWindowTest::Server = nullptr;
TTestHttpServer* TvMainWindowTest::SoundServer = nullptr;

TEST_F(TvMainWindowTest, AnAddressWithPicturePlaysAsTvInItsWindow)
{
    Open(QStringLiteral("/live/channel.ts"));
    ASSERT_TRUE(WaitFor([&] { return Controller->Tv().TvStarted(); }, Patience));
    TPloxaCustomItem* current = Controller->CurrentItem();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->Kind(), EItemKind::TVStation);
    // The name is built from the host and the last path segment of the address.
    EXPECT_EQ(current->Name, QStringLiteral("127.0.0.1 - channel.ts"));
    EXPECT_TRUE(Tv->Window()->isVisible());
    EXPECT_EQ(Tv->Window()->windowTitle(),
              QGuiApplication::applicationDisplayName() + QStringLiteral(" - TV"));
    // A nonzero frame count on the TV channel shows that the picture was actually decoded, not
    // just the window opened.
    EXPECT_GT(Video::FrameCount(Controller->Tv().Channel()), 0u);
}

TEST_F(TvMainWindowTest, AnAddressWithSoundOnlyPlaysAsRadioWithoutTheTvWindow)
{
    Open(QStringLiteral("/live/radio.m3u"));
    // The wait covers both the item becoming a radio station and playback starting.
    ASSERT_TRUE(WaitFor(
        [&] {
            TPloxaCustomItem* current = Controller->CurrentItem();
            return current && current->Kind() == EItemKind::RadioStation && Controller->IsPlaying();
        },
        Patience));
    EXPECT_FALSE(Tv->Window()->isVisible());
    EXPECT_EQ(Video::StreamCount(), 0);
}

TEST_F(TvMainWindowTest, RadioAfterTvClosesTheWindowAndLeavesNoVideo)
{
    // The station lives on the stack, so it is released from the player before the test returns.
    TPloxaTVStation station;
    station.Id = 5;
    station.Name = QStringLiteral("Loop TV");
    station.MediaUrl = Server->Url(QStringLiteral("/live/channel.ts"));
    Window->Player().PlayItem(&station);
    ASSERT_TRUE(WaitFor([&] { return Controller->Tv().TvStarted(); }, Patience));
    EXPECT_TRUE(Tv->Window()->isVisible());
    // Radio arrives while TV is still playing, so the switch itself must close the TV window and
    // stop its stream.
    Open(QStringLiteral("/live/radio.m3u"));
    ASSERT_TRUE(WaitFor(
        [&] {
            TPloxaCustomItem* current = Controller->CurrentItem();
            return current && current->Kind() == EItemKind::RadioStation && Controller->IsPlaying();
        },
        Patience));
    EXPECT_FALSE(Tv->Window()->isVisible());
    EXPECT_EQ(Video::StreamCount(), 0);
    // Releasing the stack item keeps the player from holding it after it goes out of scope.
    Window->Player().ReleaseItem(&station);
}
} // namespace
