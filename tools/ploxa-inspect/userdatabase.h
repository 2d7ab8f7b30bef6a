#pragma once
// The common frame of subcommands that take one folder and work on its ploxa.db: checks the
// argument and the folder, opens (or creates and upgrades) the database as the program does at
// start, and turns any failure into a message and a non-zero exit code.
#include <QStringList>
#include <QTextStream>

#include <functional>

class TDataManager;

using TDatabaseWork = std::function<int(TDataManager& db, QTextStream& out, QTextStream& err)>;

int RunOnUserDatabase(const char* command, const QStringList& args, const TDatabaseWork& work);
