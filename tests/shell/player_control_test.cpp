// The player as the main window drives it, with real sound (the null sink), generated MP3
// files in library folders and the loopback radio server: play, pause and resume, next and
// prior across folders, the end of a file, the volume in the INI file, the remembered last
// item, random stations, the song line of a station and the reopening of a silent station.
#include "items/ploxamediafile.h"
#include "items/ploxamediafolder.h"
#include "items/ploxaradiostation.h"
#include "playback/currentchannel.h"
#include "playback/mediaplayerthread.h"
#include "playback/sound/sound.h"
#include "shell/common/inifile.h"
#include "shell/common/shellactions.h"
#include "shell/player/frmplayervolume.h"
#include "shell/player/mpris/mprisservice.h"
#include "shell/player/playercontroller.h"
#include "shell/player/playerpanel.h"
#include "shellfixture.h"
#include "support/audiofixtures.h"
#include "support/icystreamserver.h"
#include "support/waitfor.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

namespace {
// The limit passed to every WaitFor in these tests.
constexpr int Patience = 30000;

// Each test builds its folders, files and stations in the registry by hand and plays the generated
// MP3 files. The database, the registry and the home folder come from ShellDataTest. NewPlayer
// gives a fresh controller, and a test calls it again to act as a restart that reads the stored
// state.
class PlayerControlTest : public ShellDataTest
{
protected:
    // The files are written once for the whole suite. a1, a2 and c1 last 8 seconds; d1 and d2 last
    // 1 second, so the end-of-file test finishes quickly. A failed write stops the suite here.
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        for (const char* name : {"a1", "a2", "c1"})
            ASSERT_TRUE(WriteMp3(Dir->filePath(QLatin1String(name) + ".mp3"), SinePcm(8.0, 440.0)));
        for (const char* name : {"d1", "d2"})
            ASSERT_TRUE(WriteMp3(Dir->filePath(QLatin1String(name) + ".mp3"), SinePcm(1.0, 660.0)));
    }
    static void TearDownTestSuite() { delete Dir; }

    // The INI file lives in the test's home folder, so stored volumes do not carry over between
    // tests.
    PlayerControlTest() : Ini(Home.Path() + QStringLiteral("ploxa.ini")) {}
    // The body runs before the members and the base are destroyed, so the controller is gone
    // before the INI file and the database.
    ~PlayerControlTest() override { Player.reset(); }

    TPlayerController& NewPlayer()
    {
        // The old controller is ended before the new one is built, so two players never run at
        // once.
        Player.reset();
        Player = std::make_unique<TPlayerController>(*Db, Ini, QStringLiteral("Ploxa"));
        Player->Start();
        return *Player;
    }
    // Adds a folder and its files to the registry, in the order given. File ids count on from
    // id*10: folder 1 gets 11 and 12, and folder 3 gets 31. Each FileName points at the generated
    // MP3 of the same name.
    TPloxaMediaFolder* Folder(int id, std::initializer_list<const char*> files)
    {
        auto* folder = new TPloxaMediaFolder;
        folder->Id = id;
        Registry->MediaFolderList.Add(folder);
        int next = id * 10;
        for (const char* name : files) {
            auto* file = new TPloxaMediaFile;
            file->Id = ++next;
            file->Name = QLatin1String(name);
            file->FileName = Dir->filePath(QLatin1String(name) + ".mp3");
            file->FolderId = id;
            Registry->MediaFileList.Add(file);
            folder->Children.Add(file);
        }
        return folder;
    }
    // The station is named "Station <id>" and has country 0 unless one is given.
    TPloxaRadioStation* Station(int id, const QString& url, int countryId = 0)
    {
        auto* station = new TPloxaRadioStation;
        station->Id = id;
        station->Name = QStringLiteral("Station %1").arg(id);
        station->MediaUrl = url;
        station->CountryId = countryId;
        Registry->RadioStationList.Add(station);
        return station;
    }
    // The index follows the order of the names passed to Folder.
    TPloxaMediaItem* File(TPloxaMediaFolder* folder, int index)
    {
        return static_cast<TPloxaMediaItem*>(folder->Children.GetAt(index));
    }
    // True once the given item is current and playing, or false when Patience runs out.
    bool PlaysNow(TPloxaCustomItem* item)
    {
        return WaitFor([&] { return Player->CurrentItem() == item && Player->IsPlaying(); }, Patience);
    }
    // These read the remembered item from the database config keys. Pausing clears them to "" and
    // 0.
    QString LastClass() { return Db->GetConfigStr(QStringLiteral("last_played_class")); }
    int LastId() { return Db->GetConfigInt(QStringLiteral("last_played_item")); }

    // Static because SetUpTestSuite fills it; the station suite shares it too.
    static QTemporaryDir* Dir;
    TIniFile Ini;
    std::unique_ptr<TPlayerController> Player;
};
QTemporaryDir* PlayerControlTest::Dir = nullptr;

// The folders are a {11, 12}, an empty folder 2 and c {31}. Next and prior walk across them in
// folder order.
TEST_F(PlayerControlTest, PlaysPausesResumesAndStepsThroughTheFolders)
{
    TPloxaMediaFolder* a = Folder(1, {"a1", "a2"});
    Folder(2, {});
    TPloxaMediaFolder* c = Folder(3, {"c1"});
    TPlayerController& player = NewPlayer();

    player.PlayItem(File(a, 0));
    ASSERT_TRUE(PlaysNow(File(a, 0)));
    const TPlayerPanelState state = player.PanelState();
    EXPECT_TRUE(state.Visible);
    EXPECT_TRUE(state.ProgressVisible);
    EXPECT_TRUE(state.PriorNextVisible);
    EXPECT_TRUE(state.PlayPauseVisible);
    EXPECT_FALSE(state.RecordVisible);
    // The middle field is the file's full length of 8 seconds.
    EXPECT_TRUE(state.PlayedTime.contains(QStringLiteral(" | 00:08 | "))) << state.PlayedTime.toStdString();
    EXPECT_EQ(LastClass(), "TPloxaMediaFile");
    EXPECT_EQ(LastId(), File(a, 0)->Id);

    // Pausing forgets the remembered item, resuming remembers it again.
    player.PlayPause();
    EXPECT_TRUE(player.IsPaused());
    EXPECT_FALSE(player.PanelState().Playing);
    // Pausing empties the remembered item, so a paused file is not replayed at start.
    EXPECT_EQ(LastClass(), "");
    EXPECT_EQ(LastId(), 0);
    player.PlayPause();
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(LastClass(), "TPloxaMediaFile");

    // Next within the folder, then past the empty folder into the next one with files.
    player.PlayNext();
    ASSERT_TRUE(PlaysNow(File(a, 1)));
    // a2 is the last file of folder 1, so next skips the empty folder 2 and lands on c1.
    player.PlayNext();
    ASSERT_TRUE(PlaysNow(File(c, 0)));
    player.PlayPrior();
    ASSERT_TRUE(PlaysNow(File(a, 1)));
    player.PlayPrior();
    ASSERT_TRUE(PlaysNow(File(a, 0)));
    // Before the first file of the first folder there is nothing: playback stops.
    player.PlayPrior();
    EXPECT_TRUE(WaitFor([&] { return player.CurrentItem() == nullptr; }, Patience));
    // Channel 0 means no sound channel is open.
    EXPECT_EQ(CurrentChannel(), 0u);
    EXPECT_FALSE(player.PanelState().Visible);
}

// d1 lasts one second. Its end starts d2, and the end of d2, the last file, clears both the
// current item and the thread's item.
TEST_F(PlayerControlTest, TheEndOfAFilePlaysTheNextAndTheLastFileStops)
{
    TPloxaMediaFolder* d = Folder(4, {"d1", "d2"});
    TPlayerController& player = NewPlayer();
    player.PlayItem(File(d, 0));
    ASSERT_TRUE(WaitFor([&] { return player.CurrentItem() == File(d, 1); }, Patience));
    EXPECT_TRUE(WaitFor([&] { return player.CurrentItem() == nullptr; }, Patience));
    EXPECT_EQ(player.Thread().Item.load(), nullptr);
}

TEST_F(PlayerControlTest, PanelAndCommandsFollowThePlayer)
{
    TPloxaMediaFolder* a = Folder(1, {"a1", "a2"});
    TPlayerController& player = NewPlayer();
    QWidget window;
    TShellActions actions(&window);
    // Commands show only with their work attached, as the window's player feature does.
    actions.SetHandler(ECommand::ActPlayNext, [&] { player.PlayNext(); });
    actions.SetHandler(ECommand::ActPlayPause, [&] { player.PlayPause(); });
    actions.SetHandler(ECommand::ActPlayPauseSmall, [&] { player.PlayPause(); });
    auto* panel = new TPlayerPanel(player, actions, &window);
    window.resize(900, 60);
    panel->resize(900, 40);
    window.show();
    player.RefreshPanel();
    // The panel stays hidden until something plays.
    EXPECT_FALSE(panel->isVisibleTo(&window));

    player.PlayItem(File(a, 0));
    ASSERT_TRUE(PlaysNow(File(a, 0)));
    player.RefreshPanel();
    EXPECT_TRUE(panel->isVisibleTo(&window));
    player.ApplyCommandStates(actions);
    EXPECT_TRUE(actions[ECommand::ActPlayNext]->isVisible());
    EXPECT_TRUE(actions[ECommand::ActPlayPause]->isVisible());
    // The small play/pause command reads "Pause" while playing and "Resume" while paused.
    EXPECT_EQ(actions[ECommand::ActPlayPauseSmall]->text(), "Pause");
    player.PlayPause();
    player.ApplyCommandStates(actions);
    EXPECT_EQ(actions[ECommand::ActPlayPauseSmall]->text(), "Resume");

    // Seeking to the middle of the bar moves the file to its middle.
    const int width = panel->Progress()->width();
    // The hint at an x position names the percent SeekPercentAt gives for that same x.
    EXPECT_EQ(panel->SeekHint(width / 2), QStringLiteral("jump to %1%").arg(panel->SeekPercentAt(width / 2)));
    player.SeekPercent(50);
    EXPECT_EQ(player.CurrentPercent(), 50);
    player.RefreshPanel();
    EXPECT_EQ(panel->Progress()->value(), 50);
    // A bookmark's position in bytes moves it there too; one beyond the end stops at the end.
    const qint64 length = Sound::ChannelGetLength(CurrentChannel());
    player.SeekTo(length / 4);
    EXPECT_EQ(player.CurrentPercent(), 25);
    player.SeekTo(length * 3);
    EXPECT_EQ(player.CurrentPercent(), 100);
    player.SeekPercent(50);

    // The song label shows the line; the volume line follows the volume.
    player.PlayStatusTick();
    // PlayStatusTick copies the controller's shown line into the song label.
    EXPECT_EQ(panel->SongLabel()->text(), player.ShownLine());
    player.SetVolume(20);
    EXPECT_EQ(panel->VolumeSlider()->value(), 20);

    // The tray's pop-up takes the volume and hands its changes to the player.
    QPointer<TFrmPlayerVolume> popup = new TFrmPlayerVolume(player);
    popup->Popup(QPoint(400, 300));
    EXPECT_EQ(popup->size(), QSize(151, 33));
    EXPECT_EQ(popup->VolumeSlider()->value(), 20);
    // Moving the pop-up's slider sets the player's volume, and the panel's slider follows.
    popup->VolumeSlider()->setValue(35);
    EXPECT_EQ(player.Volume(), 35);
    EXPECT_EQ(panel->VolumeSlider()->value(), 35);
    // The pop-up is closed only if it still exists.
    if (popup)
        popup->close();
    EXPECT_TRUE(WaitFor([&] { return popup.isNull(); }, Patience));
}

TEST_F(PlayerControlTest, VolumeIsStoredInTheIniFileAndMuteRestoresIt)
{
    TPloxaMediaFolder* a = Folder(1, {"a1"});
    TPlayerController& player = NewPlayer();
    // -1 until a volume has been applied.
    EXPECT_EQ(player.Volume(), -1);
    player.PlayItem(File(a, 0));
    ASSERT_TRUE(PlaysNow(File(a, 0)));
    // Never set: the first playback applies 50 and stores it.
    EXPECT_TRUE(WaitFor([&] { return Ini.ReadInteger("MediaPlayer", "Volume", -1) == 50; }, Patience));

    // Returns the open channel's volume attribute, or -1 if the read leaves it unset.
    const auto channelVolume = [] {
        float value = -1;
        Sound::ChannelGetAttribute(CurrentChannel(), Sound::EAttribute::Volume, value);
        return value;
    };
    player.SetVolume(30);
    EXPECT_EQ(Ini.ReadInteger("MediaPlayer", "Volume", -1), 30);
    // The percent becomes a channel volume from 0 to 1: 30 gives 0.3.
    EXPECT_FLOAT_EQ(channelVolume(), 0.3f);
    player.Mute();
    // Mute stores 0 in the INI file but keeps 30 as MutedVolume, which Unmute restores.
    EXPECT_EQ(Ini.ReadInteger("MediaPlayer", "Volume", -1), 0);
    EXPECT_EQ(player.MutedVolume(), 30);
    EXPECT_FLOAT_EQ(channelVolume(), 0.0f);
    player.Unmute();
    EXPECT_EQ(player.Volume(), 30);
    EXPECT_FLOAT_EQ(channelVolume(), 0.3f);
    // Out of range: stored, not applied.
    player.SetVolume(150);
    EXPECT_EQ(Ini.ReadInteger("MediaPlayer", "Volume", -1), 150);
    EXPECT_FLOAT_EQ(channelVolume(), 0.3f);
    player.SetVolume(70);

    // A new controller reads its volume back from the same INI file.
    EXPECT_EQ(NewPlayer().Volume(), 70);
}

// Country 3 matches neither station, so RandomPlay hands nothing to the thread. Country 2 matches
// only 302. Only the thread's item is checked, not playback.
TEST_F(PlayerControlTest, RandomStationComesFromTheFilteredStations)
{
    Station(301, QStringLiteral("http://127.0.0.1:1/none"), 1);
    TPloxaRadioStation* second = Station(302, QStringLiteral("http://127.0.0.1:1/none"), 2);
    TPlayerController& player = NewPlayer();
    TItemFilter filter;
    filter.Mode = EWorkMode::Radio;
    filter.CountryId = 3;
    player.RandomPlay(EWorkMode::Radio, filter);
    EXPECT_EQ(player.Thread().Item.load(), nullptr);
    filter.CountryId = 2;
    player.RandomPlay(EWorkMode::Radio, filter);
    EXPECT_EQ(player.Thread().Item.load(), second);
}

// The MPRIS player reports status and metadata and collects changed properties until TakeChanges
// drains them. mpris:length is in microseconds, so more than 7000000 fits the 8-second file.
TEST_F(PlayerControlTest, DesktopMediaControlsDriveThePlayer)
{
    TPloxaMediaFolder* a = Folder(1, {"a1", "a2"});
    TPlayerController& player = NewPlayer();
    TMprisService service(player, nullptr);
    service.Register(); // no session bus in the tests: the adaptors work all the same
    TMprisPlayer& mpris = service.Player();
    EXPECT_EQ(mpris.PlaybackStatus(), "Stopped");
    EXPECT_TRUE(mpris.Metadata().isEmpty());
    // Drains the changes made before playback, so the next call sees only what PlayItem changed.
    mpris.TakeChanges();

    player.PlayItem(File(a, 0));
    ASSERT_TRUE(PlaysNow(File(a, 0)));
    EXPECT_EQ(mpris.PlaybackStatus(), "Playing");
    EXPECT_EQ(mpris.Metadata().value("xesam:title").toString(), File(a, 0)->GetDisplayName());
    EXPECT_GT(mpris.Metadata().value("mpris:length").toLongLong(), 7000000);
    const QVariantMap changes = mpris.TakeChanges();
    EXPECT_TRUE(changes.contains("PlaybackStatus"));
    EXPECT_TRUE(changes.contains("Metadata"));
    // The second call finds nothing, because the first one drained the list.
    EXPECT_TRUE(mpris.TakeChanges().isEmpty());

    mpris.Pause();
    EXPECT_EQ(mpris.PlaybackStatus(), "Paused");
    mpris.Play();
    EXPECT_EQ(mpris.PlaybackStatus(), "Playing");
    mpris.PlayPause();
    EXPECT_EQ(mpris.PlaybackStatus(), "Paused");
    // This second toggle resumes playback before Next.
    mpris.PlayPause();
    mpris.Next();
    ASSERT_TRUE(PlaysNow(File(a, 1)));
    mpris.Previous();
    ASSERT_TRUE(PlaysNow(File(a, 0)));
    // The MPRIS volume runs from 0 to 1, and the player's from 0 to 100: 0.4 becomes 40.
    mpris.SetVolume(0.4);
    EXPECT_EQ(player.Volume(), 40);
    EXPECT_DOUBLE_EQ(mpris.Volume(), 0.4);

    bool raised = false;
    // Raise runs the OnRaise hook.
    service.Root().OnRaise = [&] { raised = true; };
    service.Root().Raise();
    EXPECT_TRUE(raised);

    mpris.Stop();
    EXPECT_TRUE(WaitFor([&] { return player.CurrentItem() == nullptr; }, Patience));
    EXPECT_EQ(mpris.PlaybackStatus(), "Stopped");
}

// Adds a loopback stream server serving a 4-second MP3 for the station tests. Setup builds it
// after the base suite, and teardown deletes it before the base.
class PlayerStationTest : public PlayerControlTest
{
protected:
    static void SetUpTestSuite()
    {
        PlayerControlTest::SetUpTestSuite();
        Server = new TIcyStreamServer(StreamMp3(4.0));
    }
    static void TearDownTestSuite()
    {
        delete Server;
        PlayerControlTest::TearDownTestSuite();
    }
    static TIcyStreamServer* Server;
};
TIcyStreamServer* PlayerStationTest::Server = nullptr;

// A station shows the record control and no progress bar. The song line is polled through
// PlayStatusTick until it carries the song title and the "(128 kbs)" bitrate.
TEST_F(PlayerStationTest, StationShowsItsSongAndASilentStationIsReopened)
{
    TPloxaRadioStation* station = Station(310, Server->Url("/stream"));
    TPlayerController& player = NewPlayer();
    player.PlayItem(station);
    ASSERT_TRUE(PlaysNow(station));
    EXPECT_TRUE(player.PanelState().RecordVisible);
    EXPECT_FALSE(player.PanelState().ProgressVisible);
    EXPECT_TRUE(WaitFor(
        [&] {
            player.PlayStatusTick();
            return player.ShownLine().contains(QStringLiteral("Song")) &&
                   player.ShownLine().contains(QStringLiteral("(128 kbs)"));
        },
        Patience))
        << player.ShownLine().toStdString();

    // The sound goes away without the player being told: the stall watch starts its timer
    // and, when it fires, the station is opened again from scratch.
    const int hits = Server->Hits("/stream");
    // Shortened so the reopening happens within the wait.
    player.StalledTimer()->setInterval(200);
    player.Thread().Stopping = true;
    // The channel is freed and the current channel set to 0 behind the player's back, so the sound
    // is simply gone.
    Sound::StreamFree(CurrentChannel());
    SetCurrentChannel(0);
    // WatchStall sees no channel and starts the stall timer.
    player.WatchStall();
    EXPECT_TRUE(player.StalledTimer()->isActive());
    // A new request for /stream shows that the station was opened again, not just resumed.
    EXPECT_TRUE(WaitFor([&] { return Server->Hits("/stream") > hits && player.IsPlaying(); }, Patience));
    EXPECT_EQ(player.CurrentItem(), station);
}

// The station's database row is needed so a new controller can read it back by its stored class
// and id. A second controller puts the station on its thread at once. After a pause clears the
// remembered item, a third controller starts nothing.
TEST_F(PlayerStationTest, RememberedStationReplaysAtStartUnlessPaused)
{
    TPloxaRadioStation* station = Station(320, Server->Url("/stream"));
    Db->Exec("INSERT INTO ploxa_radio_station (id, name, stream_url, category_id) VALUES (320, 'S', ?, 1)",
             {station->MediaUrl});
    NewPlayer().PlayItem(station);
    EXPECT_EQ(LastClass(), "TPloxaRadioStation");
    EXPECT_EQ(LastId(), 320);

    TPlayerController& again = NewPlayer();
    EXPECT_EQ(again.Thread().Item.load(), station);
    ASSERT_TRUE(PlaysNow(station));
    again.PlayPause();
    EXPECT_EQ(LastClass(), "");
    EXPECT_EQ(NewPlayer().Thread().Item.load(), nullptr);
}

// At start the remembered item is read from its own table by id and added to the registry.
// FindById then returns the very item the thread holds.
TEST_F(PlayerStationTest, RememberedItemIsReadByIdBeforeAnyListHasLoadedIt)
{
    // Only the stored rows exist: no category or folder has brought the items yet.
    Db->Exec("INSERT INTO ploxa_radio_station (id, name, stream_url, category_id) VALUES (330, 'Kept', ?, 1)",
             {Server->Url("/stream")});
    Db->SetConfigStr(QStringLiteral("last_played_class"), QStringLiteral("TPloxaRadioStation"));
    Db->SetConfigInt(QStringLiteral("last_played_item"), 330);
    TPloxaCustomItem* station = NewPlayer().Thread().Item.load();
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->Id, 330);
    EXPECT_EQ(station->Name, QStringLiteral("Kept"));
    EXPECT_EQ(Registry->RadioStationList.FindById(330), station);

    // A downloaded podcast episode whose channel has not loaded a page.
    Db->Exec("INSERT INTO ploxa_rss_article (id, channel_id, name, enclosure_url, enclosure_type) "
             "VALUES (77, 5, 'Episode', 'http://pod.example/77.mp3', 'audio/mpeg')");
    // The episode's media file is placed in the home folder under the article's id, 77.mp3.
    ASSERT_TRUE(QFile::copy(Dir->filePath(QStringLiteral("d1.mp3")), Home.File(QStringLiteral("77.mp3"))));
    Db->SetConfigStr(QStringLiteral("last_played_class"), QStringLiteral("TPloxaRSSArticle"));
    Db->SetConfigInt(QStringLiteral("last_played_item"), 77);
    TPloxaCustomItem* episode = NewPlayer().Thread().Item.load();
    ASSERT_NE(episode, nullptr);
    EXPECT_EQ(episode->Name, QStringLiteral("Episode"));
    EXPECT_EQ(Registry->FeedArticleList.FindById(77), episode);

    // A row that is gone, or a class the player does not remember, starts nothing.
    for (const auto& [className, id] : {std::pair{"TPloxaRadioStation", 331}, std::pair{"TPloxaSite", 330}}) {
        Db->SetConfigStr(QStringLiteral("last_played_class"), QLatin1String(className));
        Db->SetConfigInt(QStringLiteral("last_played_item"), id);
        EXPECT_EQ(NewPlayer().Thread().Item.load(), nullptr) << className;
    }
}

} // namespace
