// init-db DIR: opens or creates DIR/ploxa.db as the program does at start and prints its
// schema version.
#include "inspectcommand.h"

#include "storage/databaseerror.h"
#include "storage/datamanager.h"
#include "util/localeid.h"

#include <QDir>
#include <QTextStream>

namespace {
int InitDb(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() != 1) {
        err << "usage: ploxa-inspect init-db DIR\n";
        return 2;
    }
    const QString folder = QDir(args.first()).absolutePath();
    if (!QDir(folder).exists()) {
        err << "Folder does not exist: " << folder << "\n";
        return 1;
    }
    try {
        TDataManager db(nullptr, folder, DefaultLanguageId());
        out << db.Version() << "\n";
        return 0;
    } catch (const std::exception& error) {
        err << QString::fromUtf8(error.what()) << "\n";
        return 1;
    }
}

const TInspectCommand command("init-db", "DIR   open or create DIR/ploxa.db and print its schema version",
                              InitDb);
} // namespace
