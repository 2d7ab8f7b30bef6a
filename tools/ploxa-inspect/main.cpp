// ploxa-inspect: the maintainers' command-line window into Ploxa's core.
#include "inspectcommand.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstring>
#include <vector>

namespace {
// A function-local static exists before any TInspectCommand constructor in another file adds
// itself to it, whatever order the files are initialised in.
std::vector<const TInspectCommand*>& Registry()
{
    static std::vector<const TInspectCommand*> commands;
    return commands;
}

// Lists the commands in the order they registered and returns exit code 2.
int Usage()
{
    QTextStream err(stderr);
    err << "usage: ploxa-inspect <command> [arguments]\n\ncommands:\n";
    for (const TInspectCommand* command : Registry())
        err << "  " << command->Name << " " << command->Usage << "\n";
    return 2;
}
} // namespace

TInspectCommand::TInspectCommand(const char* name, const char* usage, THandler handler)
    : Name(name), Usage(usage), Handler(std::move(handler))
{
    Registry().push_back(this);
}

const std::vector<const TInspectCommand*>& InspectCommands()
{
    return Registry();
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // mid(1) drops the program name; the next word picks the command, and a missing or unknown
    // name prints the usage.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return Usage();
    const QString name = args.takeFirst();
    for (const TInspectCommand* command : Registry())
        if (name == QLatin1String(command->Name))
            return command->Handler(args);
    return Usage();
}
