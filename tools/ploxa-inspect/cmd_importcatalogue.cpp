// import-catalogue DIR: imports the station catalogue beside ploxa-inspect (library.db in the
// program folder) into DIR/ploxa.db as the program does at start, and prints what it did. A
// second run imports nothing.
#include "inspectcommand.h"
#include "userdatabase.h"

#include "storage/datamanager.h"
#include "storage/stationimport.h"
#include "util/folders.h"

#include <QTextStream>

namespace {

// Formats one line of the report, such as "radio: 3 imported, 1 skipped ..., 4 catalogue rows
// read".
QString Counts(const char* kind, const TStationImportResult& result)
{
    return QStringLiteral("%1: %2 imported, %3 skipped (stream already stored), %4 catalogue rows read\n")
        .arg(QLatin1String(kind))
        .arg(result.Inserted)
        .arg(result.Skipped)
        .arg(result.Processed);
}

int ImportCatalogue(const QStringList& args)
{
    return RunOnUserDatabase(
        "import-catalogue", args, [](TDataManager& db, QTextStream& out, QTextStream& err) {
            // The TV import runs even when the radio import failed. Each result is reported
            // separately below.
            const TStationImportResult radio = ImportRadioStations(db);
            const TStationImportResult tv = ImportTVStations(db);
            out << "catalogue: " << ProgramFolder() << "library.db\n";
            out << Counts("radio", radio) << Counts("tv", tv);
            // These totals count every station row in the database after the import, not only the
            // rows just added.
            out << "stations in " << db.FileName() << ": "
                << db.ScalarInt(QStringLiteral("SELECT COUNT(*) FROM ploxa_radio_station")) << " radio, "
                << db.ScalarInt(QStringLiteral("SELECT COUNT(*) FROM ploxa_tv_station")) << " tv\n";
            int status = 0;
            // Each failed import prints its own error. The exit code is 1 if either of them
            // failed.
            for (const TStationImportResult* result : {&radio, &tv}) {
                if (result->Failed) {
                    err << "import failed: " << result->Error << "\n";
                    status = 1;
                }
            }
            return status;
        });
}

const TInspectCommand
    command("import-catalogue",
            "DIR   import the shipped station catalogue into DIR/ploxa.db and print the counts",
            ImportCatalogue);
} // namespace
