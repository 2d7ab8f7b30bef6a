#pragma once
// ActEditMediaFile: the tag editor of the selected songs (one file: every field; several: the
// chosen fields for all), with both lists disabled while it is open, and the library's lists
// shown again afterwards (the songs may have moved to other groups); when the user chose so,
// the edit is also written into the audio files, off the UI thread. UI thread.
#include <QObject>

#include <functional>

class QDialog;
struct TSavedTagEdit;
class TShellActions;
struct TShellContext;

class TTagEditCommand : public QObject
{
    Q_OBJECT
public:
    TTagEditCommand(const TShellContext& context, QObject* parent);

    void RegisterCommands(TShellActions& actions);
    void ActEditMediaFileExecute();

    // Runs the editor; true when it closed with Save (tests fill and save it themselves).
    std::function<bool(QDialog& editor)> RunEditor;
    // Files still being written (the user's "also write the tags into the files").
    int FileWritesRunning() const { return WritesRunning; }

private:
    // Writes the saved edit into its files on a worker; what failed is shown as one message.
    void WriteFiles(const TSavedTagEdit& edit);

    const TShellContext& Ctx;
    int WritesRunning = 0;
};
