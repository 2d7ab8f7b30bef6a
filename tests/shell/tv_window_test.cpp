// The TV-out window as the player drives it, with loopback video: a TV station plays in it
// with its status line and volume, full screen comes and goes by double-click, F and Escape,
// closing it stops TV and forgets the last played item, and radio afterwards hides it with no
// video stream left running.
#include "../playback/videofixtures.h"
#include "items/ploxamediafile.h"
#include "items/ploxaradiostation.h"
#include "playback/currentchannel.h"
#include "playback/sound/video.h"
#include "playback/tvplayer.h"
#include "shell/common/inifile.h"
#include "shell/common/shellactions.h"
#include "shell/player/playercontroller.h"
#include "shell/tv/frmtvout.h"
#include "shell/tv/tvfeature.h"
#include "shell/tv/videopanel.h"
#include "shellfixture.h"
#include "support/audiofixtures.h"
#include "support/waitfor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

namespace {
constexpr int Patience = 20000;

// ShellDataTest supplies the Db and Home used below.
class TvWindowTest : public ShellDataTest
{
protected:
    // Shared by every test: a served TS video and an MP3 of a four-second 440 Hz sine in a
    // temporary directory.
    static void SetUpTestSuite()
    {
        QMap<QString, TServedFile> files;
        files.insert(QStringLiteral("/tv.ts"), {VideoTs(4, 320, 240), "video/mp2t"});
        Server = ServeFiles(files).release();
        Dir = new QTemporaryDir;
        ASSERT_TRUE(WriteMp3(Dir->filePath(QStringLiteral("song.mp3")), SinePcm(4.0, 440.0)));
    }
    static void TearDownTestSuite()
    {
        delete Server;
        delete Dir;
    }

    // Members are initialised in declaration order; Main is declared before Actions, so it exists
    // when its address is passed.
    TvWindowTest() : Ini(Home.Path() + QStringLiteral("ploxa.ini")), Actions(&Main)
    {
        // The sink is chosen through the environment before the player is built; the destructor
        // sets it back to fakesink.
        qputenv("PLOXA_VIDEO_SINK", "appsink");
        // Remembering the last played item is switched on so the closing test can see it stored
        // and then cleared.
        Db->SetConfigInt(QStringLiteral("remember_last_played"), 1);
        Player = std::make_unique<TPlayerController>(*Db, Ini, QStringLiteral("Ploxa"));
        Actions.SetHandler(ECommand::ActPlayPauseSmall, [this] { Player->PlayPause(); });
        // The hook lets the player refresh the action states whenever it asks for an update.
        Player->Hooks.UpdateActions = [this] { Player->ApplyCommandStates(Actions); };
        Window = std::make_unique<TFrmTVOut>(*Player, Actions, QStringLiteral("Ploxa"), false);
        Window->ShowMainWindow = [this](bool visible) { Main.setVisible(visible); };
        // The window is connected to the player before Start so it takes part from the first
        // played item.
        ConnectTvOut(*Player, *Window);
        Player->Start();
        Station.Id = 7;
        Station.Name = QStringLiteral("Loop TV");
        Station.MediaUrl = Server->Url(QStringLiteral("/tv.ts"));
        Song.Id = 8;
        Song.Name = QStringLiteral("song");
        Song.FileName = Dir->filePath(QStringLiteral("song.mp3"));
    }
    // Shutdown comes first, then the window, which holds a reference to the player, is destroyed
    // before the player.
    ~TvWindowTest() override
    {
        Player->Shutdown();
        Window.reset();
        Player.reset();
        qputenv("PLOXA_VIDEO_SINK", "fakesink");
    }

    // True once TV has started and the video panel holds a picture; false if that does not happen
    // within Patience.
    bool PlayTv()
    {
        Player->PlayItem(&Station);
        return WaitFor([this] { return Player->Tv().TvStarted() && !Window->PanelTVOut->Picture().isNull(); },
                       Patience);
    }

    static TTestHttpServer* Server;
    static QTemporaryDir* Dir;
    TIniFile Ini;
    QWidget Main;
    TShellActions Actions;
    std::unique_ptr<TPlayerController> Player;
    std::unique_ptr<TFrmTVOut> Window;
    TPloxaTVStation Station;
    TPloxaMediaFile Song;
};
TTestHttpServer* TvWindowTest::Server = nullptr;
QTemporaryDir* TvWindowTest::Dir = nullptr;

TEST_F(TvWindowTest, ATvStationPlaysInItsWindowWithStatusAndVolume)
{
    ASSERT_TRUE(PlayTv());
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Ploxa - TV"));
    EXPECT_TRUE(Window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(Player->CurrentItem(), &Station);
    // Starting TV sets the stored volume to 50.
    EXPECT_EQ(Player->Volume(), 50);
    // The volume is stored in the ini file too; -1 as the default tells a missing key apart from a
    // stored value.
    EXPECT_EQ(Ini.ReadInteger(QStringLiteral("MediaPlayer"), QStringLiteral("Volume"), -1), 50);
    EXPECT_EQ(Window->ImgVolumeLine->value(), 50);

    // While TV plays, the player's own panel is hidden but its play-pause button stays.
    const TPlayerPanelState state = Player->PanelState();
    EXPECT_FALSE(state.Visible);
    EXPECT_TRUE(state.PlayPauseVisible);
    EXPECT_TRUE(state.Playing);
    Player->PlayStatusTick();
    EXPECT_EQ(Window->PlayStatus->text(), QStringLiteral("Loop TV"));
    {
        // The error text is written under the station's PlayerTextLock, the lock that guards the
        // text the status line reads.
        std::lock_guard lock(Station.PlayerTextLock);
        Station.ErrorText = QStringLiteral("Error opening stream");
    }
    Player->PlayStatusTick();
    // The status line joins the station name and the error with " - ".
    EXPECT_EQ(Window->PlayStatus->text(), QStringLiteral("Loop TV - Error opening stream"));

    // A page step down lowers the slider, and the player's volume must follow the slider's new
    // value.
    Window->ImgVolumeLine->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(Player->Volume(), Window->ImgVolumeLine->value());
    EXPECT_LT(Player->Volume(), 50);

    // The picture varies: a ball on black.
    const QImage picture = Window->PanelTVOut->Picture();
    EXPECT_EQ(picture.size(), QSize(320, 240));
    // Every fourth pixel in each direction is sampled: 80 by 60, so 4800 samples of the 320 by 240
    // picture.
    int dark = 0;
    int bright = 0;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4) {
            const int gray = qGray(picture.pixel(x, y));
            dark += gray < 30;
            bright += gray > 170;
        }
    EXPECT_GT(dark, 100);
    EXPECT_GT(bright, 5);

    // One trigger pauses TV and the next resumes it, through the same action the handler was set
    // for.
    Actions[ECommand::ActPlayPauseSmall]->trigger();
    EXPECT_FALSE(Player->Tv().TvPlaying());
    EXPECT_FALSE(Player->PanelState().Playing);
    EXPECT_TRUE(Player->IsPaused());
    Actions[ECommand::ActPlayPauseSmall]->trigger();
    EXPECT_TRUE(Player->IsPlaying());
}

TEST_F(TvWindowTest, FullScreenComesAndGoesByDoubleClickFAndEscape)
{
    Main.show();
    Window->show();
    Window->setGeometry(100, 80, 500, 360);
    // Kept to check that each way out of full screen restores the window's exact geometry.
    const QRect bounds = Window->geometry();
    auto key = [this](int code) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(Window.get(), &press);
    };
    // The panel's signal is emitted directly instead of sending mouse events.
    auto doubleClick = [this] { Q_EMIT Window->PanelTVOut->DoubleClicked(); };
    struct TWay
    {
        const char* Name;
        std::function<void()> Enter;
        std::function<void()> Leave;
    };
    // Each way must leave full screen completely, because the next way starts from the state it
    // leaves behind.
    for (const TWay& way : {TWay{"double-click", doubleClick, doubleClick},
                            TWay{"F", [&] { key(Qt::Key_F); }, [&] { key(Qt::Key_F); }},
                            TWay{"F and Escape", [&] { key(Qt::Key_F); }, [&] { key(Qt::Key_Escape); }}}) {
        SCOPED_TRACE(way.Name);
        way.Enter();
        EXPECT_TRUE(Window->FullScreen());
        EXPECT_TRUE(Window->isFullScreen());
        EXPECT_FALSE(Window->PnlCaption->isVisible());
        EXPECT_FALSE(Window->PnlMediaPlayer->isVisible());
        // The main window is hidden through the ShowMainWindow hook set in the constructor.
        EXPECT_FALSE(Main.isVisible());
        EXPECT_TRUE(Window->HideMouseTimer->isActive());
        way.Leave();
        EXPECT_FALSE(Window->FullScreen());
        EXPECT_TRUE(Window->PnlCaption->isVisible());
        EXPECT_TRUE(Main.isVisible());
        EXPECT_EQ(Window->geometry(), bounds);
    }
    // Escape outside full screen changes nothing.
    key(Qt::Key_Escape);
    EXPECT_FALSE(Window->FullScreen());
    EXPECT_TRUE(Window->isVisible());
}

// Closing the TV window ends more than the picture: the current item, the channel, the video
// stream and the remembered item are all cleared.
TEST_F(TvWindowTest, ClosingTheWindowStopsTvAndForgetsTheLastPlayedItem)
{
    ASSERT_TRUE(PlayTv());
    EXPECT_EQ(Db->GetConfigStr(QStringLiteral("last_played_class")), QStringLiteral("TPloxaTVStation"));
    Window->close();
    EXPECT_EQ(Player->CurrentItem(), nullptr);
    // Channel 0 means no channel is open.
    EXPECT_EQ(CurrentChannel(), 0u);
    EXPECT_EQ(Video::StreamCount(), 0);
    EXPECT_EQ(Db->GetConfigStr(QStringLiteral("last_played_class")), QString());
    EXPECT_EQ(Db->GetConfigInt(QStringLiteral("last_played_item")), 0);
}

// The radio here is the local MP3 file, played while TV is running.
TEST_F(TvWindowTest, RadioAfterTvHidesTheWindowAndLeavesNoVideoRunning)
{
    ASSERT_TRUE(PlayTv());
    Player->PlayItem(&Song);
    ASSERT_TRUE(WaitFor([this] { return Player->CurrentItem() == &Song && Player->IsPlaying(); }, Patience));
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(Video::StreamCount(), 0);
    EXPECT_EQ(Player->Tv().Channel(), 0u);
    EXPECT_FALSE(Player->Tv().TvStarted());
    // With TV gone, the player's own panel is shown again.
    EXPECT_TRUE(Player->PanelState().Visible);
}
} // namespace
