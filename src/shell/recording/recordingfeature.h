#pragma once
// Recording the playing station from the window: the start and stop commands (panel, tray,
// Ctrl+R and Ctrl+Shift+R), the recordings folder ("save_radio_folder", asked for with a
// folder dialog the first time), the folder's place in the media library, and the rescan that
// lists each finished recording there. Stopping playback or playing another item ends a
// recording through the encoder's notification, so it is finished the same way. With the
// settings' split option each song of the stream becomes a file of its own
// (shell/recording/recordingoptions.h).
//
// UI thread; the recorder finishes on the sound layer's callback thread and hands the result
// back here.
#include "playback/streamrecorder.h"
#include "shell/common/shellfeature.h"

#include <functional>

class TLibraryController;
struct TShellContext;

class TRecordingFeature : public TShellFeature
{
    Q_OBJECT
public:
    TRecordingFeature(const TShellContext& context, TLibraryController& library, QObject* parent);
    ~TRecordingFeature() override;

    void RegisterCommands(TShellActions& actions) override;
    void Shutdown() override;

    void ActStartRecordExecute();
    void ActStopRecordExecute();

    // The recordings folder: "save_radio_folder" (created when missing), else the folder the
    // user picks, stored for next time; empty when cancelled.
    QString RecordingsFolder();

    // The folder dialog starting at a folder: the chosen folder, or empty (tests answer it).
    std::function<QString(const QString& startFolder)> ChooseFolder;
    TStreamRecorder& Recorder() { return StreamRecorder; }

Q_SIGNALS:
    // A recording ended (with or without an error) and was handed to the library.
    void RecordingFinished(const TRecordingResult& result);

private:
    void Finished(const TRecordingResult& result);

    const TShellContext& Ctx;
    TLibraryController& Library;
    TStreamRecorder StreamRecorder;
};
