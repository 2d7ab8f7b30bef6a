/*
 * Carries out the recording commands. ActStartRecordExecute checks that a radio station is current
 * with an open channel, finds the recordings folder, builds an encoder session and hands it to the
 * TStreamRecorder. When the recorder ends, its callback posts the result to the UI thread. There
 * Finished reports the outcome, rescans the library folder and emits RecordingFinished. The folder
 * is kept in the database under FolderKey, and the split options are read from the INI file at
 * each start.
 */
#include "shell/recording/recordingfeature.h"

#include "items/ploxaradiostation.h"
#include "platform/uihandover.h"
#include "playback/currentchannel.h"
#include "shell/common/folderlayout.h"
#include "shell/common/playercontrol.h"
#include "shell/common/shellactions.h"
#include "shell/common/shellcontext.h"
#include "shell/library/librarycontroller.h"
#include "shell/recording/recordingoptions.h"
#include "storage/datamanager.h"
#include "util/translate.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#include <mutex>

namespace {

const QString FolderKey = QStringLiteral("save_radio_folder");

// Beside the program when that folder may be written, else in the user's music folder.
QString DefaultRecordingsFolder()
{
    const QString beside =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("RadioRecords"));
    // mkpath also succeeds when the folder already exists, so writability is checked separately.
    if (QDir().mkpath(beside) && QFileInfo(beside).isWritable())
        return beside;
    const QString music = QDir(QStandardPaths::writableLocation(QStandardPaths::MusicLocation))
                              .filePath(QStringLiteral("RadioRecords"));
    // The music folder is returned even if it could not be created; it only serves as the dialog's
    // starting point.
    QDir().mkpath(music);
    return music;
}

} // namespace

TRecordingFeature::TRecordingFeature(const TShellContext& context, TLibraryController& library,
                                     QObject* parent)
    : TShellFeature(parent), Ctx(context), Library(library)
{
    ChooseFolder = [this](const QString& start) {
        return QFileDialog::getExistingDirectory(
            &Ctx.Window,
            Translate(QStringLiteral("Please select where do you want to store recorded audio (you can "
                                     "change it later in Settings)")),
            start);
    };
    // Runs on the sound layer's callback thread; the hand-over queue orders the result's
    // hand-over for every observer.
    StreamRecorder.Finished = [this](const TRecordingResult& result) {
        // The result is captured by value, so the UI-thread call owns its own copy.
        PostToUiThread(this, [this, result] { Finished(result); });
    };
}

TRecordingFeature::~TRecordingFeature() = default;

void TRecordingFeature::RegisterCommands(TShellActions& actions)
{
    actions.SetHandler(ECommand::ActStartRecord2, [this] { ActStartRecordExecute(); });
    actions.SetHandler(ECommand::ActStopRecord2, [this] { ActStopRecordExecute(); });
    actions[ECommand::ActStartRecord2]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    actions[ECommand::ActStopRecord2]->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    actions[ECommand::ActStartRecord2]->setToolTip(Translate(QStringLiteral("Start recording radio stream")));
    actions[ECommand::ActStopRecord2]->setToolTip(Translate(QStringLiteral("Stop recording radio stream")));
}

void TRecordingFeature::Shutdown()
{
    StreamRecorder.Stop();
}

QString TRecordingFeature::RecordingsFolder()
{
    QString folder = Ctx.Db.GetConfigStr(FolderKey);
    // A stored folder that has vanished is recreated. If that fails, the user is asked again, and
    // a new choice replaces the stored one.
    if (!folder.isEmpty() && !QDir(folder).exists())
        QDir().mkpath(folder);
    if (!folder.isEmpty() && QDir(folder).exists())
        return folder;
    // With no chooser the result is empty and the start is abandoned; an empty answer is never
    // stored.
    folder = ChooseFolder ? ChooseFolder(DefaultRecordingsFolder()) : QString();
    if (!folder.isEmpty())
        Ctx.Db.SetConfigStr(FolderKey, folder);
    return folder;
}

void TRecordingFeature::ActStartRecordExecute()
{
    auto* station = dynamic_cast<TPloxaRadioStation*>(Ctx.Player.CurrentItem());
    const HSOUND channel = CurrentChannel();
    // Nothing happens unless the current item is a radio station and the channel is non-zero.
    if (!station || channel == 0)
        return;
    const QString folder = RecordingsFolder();
    if (folder.isEmpty())
        return;
    QString streamTitle;
    {
        // StreamTitle is copied under the lock; that one copy then both names the file and fills
        // the tags.
        std::lock_guard guard(station->PlayerTextLock);
        streamTitle = station->StreamTitle;
    }
    TEncodeSessionDesc session;
    // The folder is given its library place first, so its Id and path travel in the session and
    // Finished can rescan it.
    const TRecordingsFolder known = Library.ShowRecordingsFolder(folder);
    session.FolderId = known.Id;
    session.FolderPath = known.Path;
    const QString name = RecordingFileName(station->Name, streamTitle, QDateTime::currentDateTime());
    session.TempFileName = QDir(Ctx.Folders.TempFolder).filePath(name);
    session.FileName = QDir(folder).filePath(name);
    const TRecordingTitle title = RecordingTitleOf(station->Name, streamTitle);
    session.Artist = title.Artist;
    session.Title = title.Title;
    const TRecordingOptions options = ReadRecordingOptions(Ctx.Ini);
    std::optional<TSongSplit> split;
    // Splitting gets the station name and both folders. Without the option an empty split is set,
    // clearing one left from an earlier start.
    if (options.SplitPerSong)
        split = TSongSplit{station->Name, Ctx.Folders.TempFolder, folder, options.DropPartialSongs};
    StreamRecorder.SetSongSplit(split);
    const QString error = StreamRecorder.Start(channel, session);
    // A start error is shown, and the actions are updated either way so that start and stop follow
    // the recorder.
    if (!error.isEmpty())
        Ctx.ShowError(error);
    Ctx.UpdateActions();
}

void TRecordingFeature::ActStopRecordExecute()
{
    StreamRecorder.Stop();
    Ctx.UpdateActions();
}

void TRecordingFeature::Finished(const TRecordingResult& result)
{
    // A dropped partial song only emits the signal: no message and no rescan.
    if (result.Dropped) {
        // A song caught in the middle, deleted as the settings ask: nothing new to list.
        Q_EMIT RecordingFinished(result);
        return;
    }
    if (!result.Error.isEmpty())
        Ctx.ShowError(result.Error);
    else if (Ctx.ShowStatus)
        Ctx.ShowStatus(Translate(QStringLiteral("Recorded: %1")).arg(QFileInfo(result.FileName).fileName()));
    // Only a positive FolderId is rescanned.
    if (result.Session.FolderId > 0)
        Library.RescanFolder(result.Session.FolderId, result.Session.FolderPath);
    Ctx.UpdateActions();
    Q_EMIT RecordingFinished(result);
}
