#pragma once
// Import of the shipped station catalogue (library.db in the program folder) into ploxa.db.
// The main window calls ImportRadioStations and then ImportTVStations once at start, on the UI
// thread, after LoadLookups and before other threads use the database.
//
// Only catalogue rows above the stored key ("radio_import_id", "tv_import_id") are read; a
// station whose stream url is already stored is skipped. Every 500 rows the inserts are
// committed together with the key that covers them, so an interrupted import resumes after
// the last committed chunk and never leaves part of a chunk behind. Failures (no library.db,
// missing columns, a failing statement) roll back the open chunk and are not shown to the user;
// the result carries them for tools and tests.
#include <QString>

class TDataManager;

// The wait window's side of the import. The import calls ShowWaitWindow once when there is
// something to import, SetProgress with 0..100, and CloseWaitWindow before it returns (also
// after a failure). Called on the importing thread; an exception thrown here aborts the import
// like a failing statement.
class TImportProgress
{
public:
    virtual ~TImportProgress() = default;
    virtual void ShowWaitWindow(const QString& title, const QString& message) = 0;
    virtual void SetProgressMax(int maximum) = 0;
    virtual void SetProgress(int position) = 0;
    virtual void CloseWaitWindow() = 0;
};

enum class EStationKind
{
    Radio,
    TV
};

struct TStationImportResult
{
    int Total = 0;     // catalogue rows above the key when the import started
    int Processed = 0; // rows whose chunk was committed (the key covers them)
    int Inserted = 0;  // committed new stations
    int Skipped = 0;   // committed rows whose stream url was already stored
    int Commits = 0;
    bool Failed = false;
    QString Error;
};

struct TStationImportOptions
{
    QString LibraryFolder; // folder of library.db; empty: the program folder
    int ChunkSize = 500;
    TImportProgress* Progress = nullptr;
};

TStationImportResult ImportStations(TDataManager& db, EStationKind kind,
                                    const TStationImportOptions& options = {});
TStationImportResult ImportRadioStations(TDataManager& db, TImportProgress* progress = nullptr);
TStationImportResult ImportTVStations(TDataManager& db, TImportProgress* progress = nullptr);
