/*
 * Accepts exactly one argument, an existing folder, opens its database and runs the work on it. A
 * wrong argument count exits 2, and a missing folder or any std::exception thrown while opening or
 * working prints a message and exits 1.
 */
#include "userdatabase.h"

#include "storage/datamanager.h"
#include "util/localeid.h"

#include <QDir>

int RunOnUserDatabase(const char* command, const QStringList& args, const TDatabaseWork& work)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() != 1) {
        err << "usage: ploxa-inspect " << command << " DIR\n";
        return 2;
    }
    const QString folder = QDir(args.first()).absolutePath();
    if (!QDir(folder).exists()) {
        err << "Folder does not exist: " << folder << "\n";
        return 1;
    }
    try {
        TDataManager db(nullptr, folder, DefaultLanguageId());
        return work(db, out, err);
    } catch (const std::exception& error) {
        err << QString::fromUtf8(error.what()) << "\n";
        return 1;
    }
}
