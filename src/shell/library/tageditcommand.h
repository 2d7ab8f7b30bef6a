#pragma once
// ActEditMediaFile: the tag editor of the selected songs (one file: every field; several: the
// chosen fields for all), with both lists disabled while it is open, and the library's lists
// shown again afterwards (the songs may have moved to other groups). UI thread.
#include <QObject>

#include <functional>

class QDialog;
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

private:
    const TShellContext& Ctx;
};
