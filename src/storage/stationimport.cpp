#include "storage/stationimport.h"

#include "storage/storagelog.h"

#include "storage/customdatamanager.h"
#include "storage/datamanager.h"
#include "util/folders.h"
#include "util/translate.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>

#include <QSet>

namespace {

struct TKindTexts
{
    const char* Table;
    const char* Key;
    const char* Title;
    const char* Message;
};

const TKindTexts RadioTexts{"ploxa_radio_station", "radio_import_id", UI_TEXT("Importing radio stations"),
                            UI_TEXT("Please wait while Ploxa importing radio stations from library. This "
                                    "performed once after installation.")};
const TKindTexts TVTexts{"ploxa_tv_station", "tv_import_id", UI_TEXT("Importing TV stations"),
                         UI_TEXT("Please wait while Ploxa importing TV stations from library. This performed "
                                 "once after installation.")};

// The catalogue's columns, found once per import; a missing column raises, which aborts it.
struct TStationColumns
{
    explicit TStationColumns(const TRowSet& row)
        : Name(row.ColumnIndex("name")), StreamUrl(row.ColumnIndex("stream_url")),
          Url(row.ColumnIndex("url")), ImageUrl(row.ColumnIndex("image_url")),
          Description(row.ColumnIndex("description")), LanguageId(row.ColumnIndex("language_id")),
          CountryId(row.ColumnIndex("country_id")), CategoryId(row.ColumnIndex("category_id"))
    {
        // In the order the rows used to be read, so a catalogue missing several columns names
        // the same one.
        static const char* const AltColumns[TStationRecord::AltStreamCount] = {
            "stream_url2", "stream_url3", "stream_url4", "stream_url5", "stream_url6",
            "stream_url7", "stream_url8", "stream_url9", "stream_url10"};
        for (int i = 0; i < TStationRecord::AltStreamCount; ++i)
            AltStreamUrls[size_t(i)] = row.ColumnIndex(AltColumns[i]);
        Id = row.ColumnIndex("id");
    }

    int Name, StreamUrl, Url, ImageUrl, Description, LanguageId, CountryId, CategoryId;
    std::array<int, TStationRecord::AltStreamCount> AltStreamUrls{};
    int Id = 0;
};

TStationRecord ReadStation(const TRowSet& row, const TStationColumns& column)
{
    TStationRecord station;
    station.Name = row.FieldStr(column.Name);
    station.StreamUrl = row.FieldStr(column.StreamUrl);
    station.Url = row.FieldStr(column.Url);
    station.ImageUrl = row.FieldStr(column.ImageUrl);
    station.Description = row.FieldStr(column.Description);
    station.LanguageId = row.FieldInt(column.LanguageId);
    station.CountryId = row.FieldInt(column.CountryId);
    station.CategoryId = row.FieldInt(column.CategoryId);
    for (int i = 0; i < TStationRecord::AltStreamCount; ++i)
        station.AltStreamUrls[size_t(i)] = row.FieldStr(column.AltStreamUrls[size_t(i)]);
    return station;
}

// The rows of the chunk being collected; they are checked and written when the chunk ends,
// and join the result only once the chunk is committed.
struct TChunk
{
    QList<TStationRecord> Rows;
    int Inserted = 0;
    int Skipped = 0;
};

// The stream addresses of the stations already stored: a station whose address is among them
// is not imported again. Kept in memory, since a query per catalogue row cost more than the
// insert itself.
QSet<QString> StoredStreamUrls(TDataManager& db, const QString& table)
{
    QSet<QString> urls;
    for (TRowSet row = db.OpenQuery(QStringLiteral("SELECT stream_url FROM %1").arg(table)); !row.Eof();
         row.Next())
        urls.insert(row.FieldStr(0));
    return urls;
}

// Writes the chunk's new stations. Every duplicate check runs before the chunk's first
// insert, so it sees only rows written by earlier chunks (two rows of one chunk with the same
// stream url both arrive, as they did when the inserts were joined into one script).
void WriteChunk(TDataManager& db, EStationKind kind, QSet<QString>& storedUrls, TChunk& chunk)
{
    QList<TStationRecord> fresh;
    fresh.reserve(chunk.Rows.size());
    for (TStationRecord& station : chunk.Rows) {
        if (!storedUrls.contains(station.StreamUrl))
            fresh.append(std::move(station));
    }
    chunk.Inserted = int(fresh.size());
    chunk.Skipped = int(chunk.Rows.size() - fresh.size());
    if (kind == EStationKind::Radio)
        db.InsertRadioStations(fresh);
    else
        db.InsertTVStations(fresh);
    for (const TStationRecord& station : std::as_const(fresh))
        storedUrls.insert(station.StreamUrl);
}

void CommitChunk(TDataManager& db, EStationKind kind, QSet<QString>& storedUrls, const char* key, int last,
                 TChunk& chunk, TStationImportResult& result)
{
    WriteChunk(db, kind, storedUrls, chunk);
    db.SetConfigInt(QLatin1String(key), last);
    db.Commit();
    if (!chunk.Rows.isEmpty())
        ++result.Commits;
    result.Processed += int(chunk.Rows.size());
    result.Inserted += chunk.Inserted;
    result.Skipped += chunk.Skipped;
    chunk = TChunk();
}

} // namespace

TStationImportResult ImportStations(TDataManager& db, EStationKind kind, const TStationImportOptions& options)
{
    const TKindTexts& texts = kind == EStationKind::Radio ? RadioTexts : TVTexts;
    const QString table = QLatin1String(texts.Table);
    const int chunkSize = std::max(1, options.ChunkSize);
    TImportProgress* progress = options.Progress;
    const QString folder = options.LibraryFolder.isEmpty() ? ProgramFolder() : options.LibraryFolder;

    TStationImportResult result;
    bool windowOpen = false;
    try {
        db.BeginTransaction();
        // Without library.db the manager stays closed and its first statement raises.
        TCustomDataManager library(nullptr, true, QStringLiteral("library"), folder);
        int last = db.GetConfigInt(QLatin1String(texts.Key), -1);
        const int total =
            library.ScalarInt(QStringLiteral("SELECT COUNT(1) FROM %1 WHERE id > ?").arg(table), {last});
        result.Total = std::max(total, 0);
        if (total > 0) {
            if (progress) {
                windowOpen = true;
                progress->ShowWaitWindow(Translate(QLatin1String(texts.Title)),
                                         Translate(QLatin1String(texts.Message)));
                progress->SetProgressMax(100);
            }
            QSet<QString> storedUrls = StoredStreamUrls(db, table);
            TChunk chunk;
            chunk.Rows.reserve(chunkSize);
            int count = 0;
            {
                // The key only advances correctly over rows in ascending id.
                TRowSet rows = library.OpenQuery(
                    QStringLiteral("SELECT * FROM %1 WHERE id > ? ORDER BY id").arg(table), {last});
                std::optional<TStationColumns> columns;
                for (; !rows.Eof(); rows.Next()) {
                    if (!columns)
                        columns.emplace(rows);
                    chunk.Rows.append(ReadStation(rows, *columns));
                    ++count;
                    if (progress)
                        progress->SetProgress(int(std::min<qint64>(100, qint64(count) * 100 / total)));
                    last = rows.FieldInt(columns->Id);
                    if (count % chunkSize == 0) {
                        CommitChunk(db, kind, storedUrls, texts.Key, last, chunk, result);
                        chunk.Rows.reserve(chunkSize);
                        db.BeginTransaction();
                    }
                }
            }
            if (windowOpen) {
                windowOpen = false;
                progress->CloseWaitWindow();
            }
            CommitChunk(db, kind, storedUrls, texts.Key, last, chunk, result);
        } else {
            db.Commit();
        }
    } catch (const std::exception& error) {
        result.Failed = true;
        result.Error = QString::fromUtf8(error.what());
        if (windowOpen) {
            try {
                progress->CloseWaitWindow();
            } catch (...) {
                // The rollback below matters more than the window.
                qCWarning(lcStorage) << "station import: the progress window failed to close";
            }
        }
        try {
            db.Rollback();
        } catch (const std::exception&) {
            // The connection ends the transaction itself when it cannot roll back.
        }
    }
    return result;
}

TStationImportResult ImportRadioStations(TDataManager& db, TImportProgress* progress)
{
    return ImportStations(db, EStationKind::Radio, {QString(), 500, progress});
}

TStationImportResult ImportTVStations(TDataManager& db, TImportProgress* progress)
{
    return ImportStations(db, EStationKind::TV, {QString(), 500, progress});
}
