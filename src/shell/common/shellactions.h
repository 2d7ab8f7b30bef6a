#pragma once
// Every command of the main window as a QAction (object name "ActAddRadio"), with its
// translated caption and picture. A command shows only once a feature gave it a handler, so
// a command whose work is not built yet stays hidden instead of doing nothing. UI thread.
#include "shell/common/commands.h"

#include <QObject>

#include <array>
#include <functional>
#include <vector>

class QAction;

class TShellActions : public QObject
{
    Q_OBJECT
public:
    explicit TShellActions(QObject* parent);

    QAction* operator[](ECommand command) const { return Actions[std::size_t(command)]; }

    // Gives the command its work; a command takes one handler.
    void SetHandler(ECommand command, std::function<void()> handler);
    bool HasHandler(ECommand command) const { return Handled[std::size_t(command)]; }
    // Shows the command when wanted and handled.
    void SetVisible(ECommand command, bool wanted);
    // SetVisible for each of the given commands.
    void ApplyVisibility(const TCommandFlags& wanted, const std::vector<ECommand>& commands);
    // Runs a command the user could run now (shown and enabled); false otherwise.
    bool TriggerIfAvailable(ECommand command);

    // The commands of the command bar, in their order.
    static const std::vector<ECommand>& BarCommands();

private:
    std::array<QAction*, CommandCount> Actions{};
    std::array<bool, CommandCount> Handled{};
};
