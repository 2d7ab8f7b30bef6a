#pragma once
// Subcommands of ploxa-inspect register themselves with a static TInspectCommand in their own
// cmd_*.cpp file, so adding a subcommand touches no other file.
#include <QStringList>
#include <functional>
#include <vector>

struct TInspectCommand
{
    // args: the words after the subcommand name. Returns the process exit code.
    using THandler = std::function<int(const QStringList& args)>;

    TInspectCommand(const char* name, const char* usage, THandler handler);

    const char* Name;
    const char* Usage;
    THandler Handler;
};

const std::vector<const TInspectCommand*>& InspectCommands();
