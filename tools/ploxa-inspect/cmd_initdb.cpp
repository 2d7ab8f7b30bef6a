// init-db DIR: opens or creates DIR/ploxa.db as the program does at start and prints its
// schema version.
#include "inspectcommand.h"
#include "userdatabase.h"

#include "storage/datamanager.h"

#include <QTextStream>

namespace {
int InitDb(const QStringList& args)
{
    return RunOnUserDatabase("init-db", args, [](TDataManager& db, QTextStream& out, QTextStream&) {
        out << db.Version() << "\n";
        return 0;
    });
}

const TInspectCommand command("init-db", "DIR   open or create DIR/ploxa.db and print its schema version",
                              InitDb);
} // namespace
