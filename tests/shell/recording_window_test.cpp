// Recording a station from the main window on the offscreen platform: the first recording
// asks for the folder and stores it, the folder joins the library and the finished recording
// is listed there with its tag; playing something else finishes a recording; a cancelled
// folder dialog records nothing.
#include "items/ploxaradiostation.h"
#include "playback/currentchannel.h"
#include "playback/sound/sound.h"
#include "shell/common/inifile.h"
#include "shell/common/playercontrol.h"
#include "shell/common/shellactions.h"
#include "shell/frmmain.h"
#include "shell/library/librarycontroller.h"
#include "shell/player/frmvisualisation.h"
#include "shell/player/playerpanel.h"
#include "shell/player/visualbox.h"
#include "shell/recording/recordingfeature.h"
#include "shell/recording/recordingoptions.h"
#include "shell/settings/frmsettings.h"
#include "shell/settings/settingsfeature.h"
#include "storage/datamanager.h"
#include "support/audiofixtures.h"
#include "support/icystreamserver.h"
#include "support/temphome.h"
#include "support/waitfor.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Upper bound handed to every WaitFor in this file, shared so the tests wait equally long for the
// stream, the recorder and the library.
constexpr int Patience = 20000;

// Each test gets a fresh home, a fresh main window and an empty records folder, while one stream
// server serves the whole suite. The window's and the recording feature's callbacks are replaced
// so no dialog blocks, and every error and finished recording is collected for the checks.
class RecordingWindowTest : public ::testing::Test
{
protected:
    // Built once for the suite, so every test plays the same stream address; TearDownTestSuite
    // deletes it and clears the pointer.
    static void SetUpTestSuite() { Server = new TIcyStreamServer(StreamMp3(4.0)); }
    static void TearDownTestSuite()
    {
        delete Server;
        Server = nullptr;
    }
    void SetUp() override
    {
        TMainWindowOptions options;
        options.ImportCatalogue = false;
        options.RegisterHotKeys = false;
        options.CreateTray = false;
        Window = std::make_unique<TFrmMain>(options);
        // Every question is answered yes and errors are collected instead of shown, so no modal
        // box stops a test; the tests compare Errors with an empty list.
        Window->Ask = [](const QString&) { return true; };
        Window->ShowError = [this](const QString& message) { Errors << message; };
        Window->show();
        QCoreApplication::processEvents();
        Recording = Window->findChild<TRecordingFeature*>();
        ASSERT_TRUE(Recording);
        // The folder dialog is replaced: it records where it would have opened and returns Answer,
        // so an empty Answer acts as a cancelled dialog.
        Recording->ChooseFolder = [this](const QString& start) {
            DialogStart = start;
            return Answer;
        };
        // The connection is kept so TearDown can cut it before this fixture, which the lambda
        // captures, goes away.
        FinishedConnection = QObject::connect(Recording, &TRecordingFeature::RecordingFinished,
                                              [this](const TRecordingResult& result) { Finished << result; });
        // The slash in the name lets the first test check that it never reaches the file name.
        Station.Name = QStringLiteral("Loopback/Radio");
        Station.MediaUrl = Server->Url("/stream");
    }
    void TearDown() override
    {
        QObject::disconnect(FinishedConnection);
        // The station is a fixture member, so the player lets go of it before the window is
        // destroyed.
        Window->Player().ReleaseItem(&Station);
        Window->SetSessionEnding(true);
        Window->close();
        Window.reset();
    }

    // Starts the station and waits until a channel exists, is playing and the stream has delivered
    // a title. The title is read under the station's lock that guards it. Refresh then brings the
    // record commands up to date with the playing station.
    void PlayStationWithTitle()
    {
        Window->Player().PlayItem(&Station);
        ASSERT_TRUE(WaitFor(
            [&] {
                std::lock_guard lock(Station.PlayerTextLock);
                return CurrentChannel() != 0 &&
                       Sound::ChannelIsActive(CurrentChannel()) == Sound::EChannelState::Playing &&
                       !Station.StreamTitle.isEmpty();
            },
            Patience));
        Refresh();
    }
    // Waits until the current channel's position has moved more than 176400 per requested second
    // past its value at the call. For example, 1.5 needs more than 264600.
    void WaitForSound(double seconds)
    {
        const std::int64_t start = Sound::ChannelGetPosition(CurrentChannel());
        ASSERT_TRUE(WaitFor(
            [&] {
                return Sound::ChannelGetPosition(CurrentChannel()) - start > std::int64_t(176400 * seconds);
            },
            Patience));
    }
    // Command states are recomputed once the events are processed.
    void Refresh()
    {
        Window->UpdateActions();
        // Several rounds are run, because events handled in one round may post more.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Command looks an action up by its ECommand in the window's action table. Rows runs a
    // single-value SQL query on the window's own database.
    QAction* Command(ECommand command) { return Window->Actions()[command]; }
    int Rows(const QString& sql) { return Window->Data().ScalarInt(sql); }

    static inline TIcyStreamServer* Server = nullptr;
    TempHome Home;
    // Empty folder for the recordings, removed together with the fixture.
    QTemporaryDir Records;
    std::unique_ptr<TFrmMain> Window;
    TRecordingFeature* Recording = nullptr;
    QMetaObject::Connection FinishedConnection;
    TPloxaRadioStation Station;
    QString Answer;
    // Where the last folder dialog would have opened; it stays empty while no dialog is asked for.
    QString DialogStart;
    QStringList Errors;
    // One entry per RecordingFinished signal, in order; a split recording adds one per song.
    QList<TRecordingResult> Finished;
};

TEST_F(RecordingWindowTest, FirstRecordingAsksForTheFolderAndShowsUpInTheLibrary)
{
    Answer = Records.path();
    PlayStationWithTitle();
    // Before recording only the start command is visible; after Refresh the stop command shows as
    // well.
    ASSERT_TRUE(Command(ECommand::ActStartRecord2)->isVisible());
    EXPECT_FALSE(Command(ECommand::ActStopRecord2)->isVisible());
    Command(ECommand::ActStartRecord2)->trigger();
    // With no folder stored yet, the dialog is offered a default ending in RadioRecords.
    EXPECT_TRUE(DialogStart.endsWith(QStringLiteral("RadioRecords"))) << DialogStart.toStdString();
    EXPECT_EQ(Window->Data().GetConfigStr(QStringLiteral("save_radio_folder")), Records.path());
    // The chosen folder also becomes the library's only top-level media folder.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM ploxa_media_folder WHERE parent_id = 0")), 1);
    Refresh();
    EXPECT_TRUE(Command(ECommand::ActStopRecord2)->isVisible());

    // Some sound is awaited so the file holds audio before the stop.
    WaitForSound(1.5);
    Command(ECommand::ActStopRecord2)->trigger();
    // The recording finishes asynchronously; Finished fills from the signal.
    ASSERT_TRUE(WaitFor([&] { return !Finished.isEmpty(); }, Patience));
    EXPECT_EQ(Errors, QStringList());
    const TRecordingResult result = Finished.front();
    // The file lands directly in the chosen folder, and its name is the station's name, then " -
    // ", then the artist.
    EXPECT_EQ(QFileInfo(result.FileName).absolutePath(), QFileInfo(Records.path()).absoluteFilePath());
    // "/" in the station's name never reaches the file system.
    EXPECT_TRUE(QFileInfo(result.FileName).fileName().startsWith(QStringLiteral("Loopback Radio - Band ")))
        << result.FileName.toStdString();
    // The artist is taken from the stream's title, which here begins with Band.
    EXPECT_TRUE(result.Session.Artist.startsWith(QStringLiteral("Band ")))
        << result.Session.Artist.toStdString();
    EXPECT_TRUE(WaitFor(
        [&] {
            // The library picks the new file up later, so the test polls until exactly one file
            // whose title ends in Song is listed.
            return Rows(QStringLiteral("SELECT COUNT(*) FROM ploxa_media_file WHERE title LIKE '%Song'")) ==
                   1;
        },
        Patience));
    // Asked once: the next recording goes straight into the stored folder.
    DialogStart.clear();
    Command(ECommand::ActStartRecord2)->trigger();
    EXPECT_TRUE(DialogStart.isEmpty());
    // The second start records at once into the stored folder.
    EXPECT_TRUE(Recording->Recorder().IsActive());
}

TEST_F(RecordingWindowTest, StoppingPlaybackFinishesTheRecording)
{
    // The folder is stored beforehand, so starting asks no dialog.
    Window->Data().SetConfigStr(QStringLiteral("save_radio_folder"), Records.path());
    PlayStationWithTitle();
    Command(ECommand::ActStartRecord2)->trigger();
    ASSERT_TRUE(Recording->Recorder().IsActive());
    WaitForSound(1);
    auto* panel = Window->findChild<TPlayerPanel*>();
    ASSERT_TRUE(panel);
    // DrawSpectrum is called by hand on each poll until the panel's spectrum shows a level above
    // zero. This proves sound reaches the panel before playback stops.
    ASSERT_TRUE(WaitFor(
        [&] {
            panel->DrawSpectrum();
            return panel->VisualBox()->Spectrum().MaxLevel() > 0;
        },
        Patience));
    // Stopping the player, not the record command, is what ends the recording here.
    Window->Player().StopPlayback();
    ASSERT_TRUE(WaitFor([&] { return !Finished.isEmpty(); }, Patience));
    EXPECT_FALSE(Recording->Recorder().IsActive());
    EXPECT_EQ(Finished.front().Error, QString());
    EXPECT_TRUE(QFileInfo(Finished.front().FileName).isFile());
    // The spectrum starts afresh with the next playback.
    EXPECT_TRUE(WaitFor([&] { return panel->VisualBox()->Spectrum().MaxLevel() == 0; }, Patience));
}

TEST_F(RecordingWindowTest, CancelledFolderDialogRecordsNothing)
{
    // An empty answer plays the cancelled dialog.
    Answer.clear();
    PlayStationWithTitle();
    Command(ECommand::ActStartRecord2)->trigger();
    // The dialog was asked for, but no recording starts and no folder is stored.
    EXPECT_FALSE(DialogStart.isEmpty());
    EXPECT_FALSE(Recording->Recorder().IsActive());
    EXPECT_EQ(Window->Data().GetConfigStr(QStringLiteral("save_radio_folder")), QString());
}

} // namespace

TEST_F(RecordingWindowTest, TheSplitOptionOfTheSettingsGivesOneFilePerSong)
{
    // Folder stored first, so the recording starts without a dialog.
    Window->Data().SetConfigStr(QStringLiteral("save_radio_folder"), Records.path());
    // RunWindow replaces showing the settings window. It checks the starting state, ticks the
    // split box and returns true, after which the split option is found saved in the ini file.
    Window->SettingsFeature().RunWindow = [](TFrmSettings& settings) {
        auto* split = settings.findChild<QCheckBox*>("CbxSplitRecording");
        auto* drop = settings.findChild<QCheckBox*>("CbxDropPartialSongs");
        EXPECT_FALSE(split->isChecked());
        EXPECT_FALSE(drop->isEnabled()) << "only a split recording has partial songs";
        split->setChecked(true);
        EXPECT_TRUE(drop->isEnabled());
        return true;
    };
    Window->SettingsFeature().OpenSettings();
    // The drop option, enabled by the split box but left unticked, stays off.
    EXPECT_TRUE(ReadRecordingOptions(Window->IniFile()).SplitPerSong);
    EXPECT_FALSE(ReadRecordingOptions(Window->IniFile()).DropPartialSongs);

    PlayStationWithTitle();
    Command(ECommand::ActStartRecord2)->trigger();
    ASSERT_TRUE(Recording->Recorder().IsActive());
    // The title changes every 1.5 seconds: two finished songs, then stop in the third.
    ASSERT_TRUE(WaitFor([&] { return Finished.size() >= 2; }, Patience));
    // Some sound of the third song first: stopped before its first frame it would be empty.
    WaitForSound(0.5);
    Command(ECommand::ActStopRecord2)->trigger();
    // The stop in the third song adds a third result; waiting also for the recorder to go idle
    // makes sure the last song is done.
    ASSERT_TRUE(WaitFor([&] { return Finished.size() >= 3 && !Recording->Recorder().IsActive(); }, Patience));
    EXPECT_EQ(Errors, QStringList());
    // The first song began before the start and the last was cut by the stop, so only the middle
    // one is whole.
    EXPECT_TRUE(Finished.front().Partial);
    EXPECT_FALSE(Finished.at(1).Partial);
    EXPECT_TRUE(Finished.back().Partial);
    for (const TRecordingResult& song : Finished) {
        SCOPED_TRACE(song.FileName.toStdString());
        EXPECT_TRUE(QFileInfo(song.FileName).isFile());
        // Split files are named from the song, beginning with its artist rather than the station.
        EXPECT_TRUE(QFileInfo(song.FileName).fileName().startsWith(QStringLiteral("Band ")));
    }
}

TEST_F(RecordingWindowTest, TheSpectrumWindowShowsFiftyBandsAndKeepsItsPlace)
{
    PlayStationWithTitle();
    auto* panel = Window->findChild<TPlayerPanel*>();
    ASSERT_TRUE(panel);
    // Double-clicking the panel's visual box opens the spectrum window.
    Q_EMIT panel->VisualBox()->DoubleClicked();
    Q_EMIT panel->VisualBox()->DoubleClicked(); // one window at a time
    QPointer<TFrmVisualisation> spectrum = panel->SpectrumWindow();
    ASSERT_TRUE(spectrum);
    EXPECT_EQ(Window->findChildren<TFrmVisualisation*>().size(), 1);
    EXPECT_TRUE(spectrum->isVisible());
    EXPECT_EQ(spectrum->size(), TFrmVisualisation::SmallestSize) << "first opened at its smallest";
    EXPECT_EQ(spectrum->minimumSize(), TFrmVisualisation::SmallestSize);
    EXPECT_EQ(spectrum->PBVisualBox()->Spectrum().Bands(), TFrmVisualisation::Bands);

    // The frames go to the window; the panel's box rests.
    ASSERT_TRUE(WaitFor(
        [&] {
            panel->DrawSpectrum();
            return spectrum->PBVisualBox()->Spectrum().MaxLevel() > 0;
        },
        Patience));
    EXPECT_EQ(panel->VisualBox()->Spectrum().MaxLevel(), 0);

    // Enlarged, it covers the work area and the main window steps aside.
    spectrum->ToggleEnlarged();
    EXPECT_FALSE(Window->isVisible());
    spectrum->ToggleEnlarged();
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(spectrum->size(), TFrmVisualisation::SmallestSize);

    // This geometry is what closing should save: its width of 800 is later read from the Spectrum
    // section of the ini file.
    spectrum->setGeometry(40, 30, 800, 420);
    QCoreApplication::processEvents();
    // Stopping starts it afresh.
    Window->Player().StopPlayback();
    EXPECT_TRUE(WaitFor([&] { return spectrum->PBVisualBox()->Spectrum().MaxLevel() == 0; }, Patience));

    spectrum->close();
    // The window is deleted through a deferred delete, which this call runs at once, so the
    // QPointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(spectrum) << "closing frees it";
    EXPECT_EQ(panel->SpectrumWindow(), nullptr);
    EXPECT_EQ(Window->IniFile().ReadInteger("Spectrum", "Width", 0), 800);
    Q_EMIT panel->VisualBox()->DoubleClicked();
    ASSERT_TRUE(panel->SpectrumWindow());
    EXPECT_EQ(panel->SpectrumWindow()->size(), QSize(800, 420)) << "opened again where it was left";
    panel->SpectrumWindow()->close();
}
