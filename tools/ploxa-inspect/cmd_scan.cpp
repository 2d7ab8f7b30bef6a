// scan HOME DIR: adds DIR to the library in HOME/ploxa.db as the add-folder command does, lets
// the library's folders load their files (removing vanished ones) and runs the folder scanner
// to completion through the same thread and reports as the window. Prints
// {"folders":scanned,"added":files added,"removed":file rows removed,"errors":N}.
#include "inspectcommand.h"
#include "userdatabase.h"

#include "items/ploxamediafolder.h"
#include "items/ploxaobjects.h"
#include "library/medialibrary.h"
#include "storage/datamanager.h"

#include <QDir>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>

namespace {
int Scan(const QStringList& args)
{
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: ploxa-inspect scan HOME DIR\n";
        return 2;
    }
    const QString folder = args.at(1);
    return RunOnUserDatabase(
        "scan", {args.first()}, [&](TDataManager& db, QTextStream& out, QTextStream& err) {
            if (!QDir(folder).exists()) {
                err << "Folder does not exist: " << folder << "\n";
                return 1;
            }
            db.LoadLookups();
            TPloxaObjects registry(db);
            TMediaFolderSyncThread scanner(db);
            TMediaLibrary library(db, scanner);
            // Start-up loads the stored folders, then the folder is added as by the command.
            library.LoadMediaFolders(0);
            library.AddFolderTree(folder);
            // The window's library loader and its details-loaded step, run here in turn.
            QList<int> ids;
            for (TPloxaCustomItem* item : registry.MediaFolderList.Snapshot())
                if (item->Id >= 0)
                    ids.append(item->Id);
            for (int id : ids) {
                auto* mediaFolder = static_cast<TPloxaMediaFolder*>(registry.MediaFolderList.FindById(id));
                if (!mediaFolder)
                    continue; // deleted with a vanished parent
                library.LoadFolderFiles(mediaFolder);
                library.DeleteFolderIfVanished(mediaFolder);
            }
            scanner.Resume();
            QEventLoop loop;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                if (scanner.IsIdle())
                    loop.quit();
            });
            poll.start(5);
            loop.exec();
            scanner.Terminate();
            const TLibraryScanCounts& counts = library.Counts();
            const int errors = scanner.FolderErrors() + scanner.TagErrors() + counts.AddErrors;
            out << "{\"folders\":" << scanner.FoldersScanned() << ",\"added\":" << counts.FilesAdded
                << ",\"removed\":" << counts.FilesRemoved << ",\"errors\":" << errors << "}\n";
            return 0;
        });
}

const TInspectCommand command("scan", "HOME DIR   add DIR to the library of HOME/ploxa.db and scan it", Scan);
} // namespace
