#include "storage/stationimport.h"

#include "storage/storagelog.h"

#include "storage/bulkinsert.h"
#include "storage/checkpointpause.h"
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

// Text as a round trip through QString stores it: ASCII as it is, anything else decoded and
// encoded again, so bytes that are not UTF-8 become the replacement character as everywhere
// else. Returns raw or scratch.
QByteArrayView StoredText(QByteArrayView raw, QByteArray& scratch)
{
    unsigned char high = 0;
    for (const char byte : raw)
        high |= static_cast<unsigned char>(byte);
    if (high < 0x80)
        return raw;
    scratch = QString::fromUtf8(raw).toUtf8();
    return scratch;
}

// One catalogue row's values, read without a QString or QVariant per value and bound straight
// into the station insert. The texts stay valid until the row set moves on.
class TStationCopy
{
public:
    explicit TStationCopy(const TRowSet& row) : Columns(row) {}

    void Read(const TRowSet& row)
    {
        const auto text = [&](int slot, int column) {
            Texts[size_t(slot)] = StoredText(row.FieldUtf8(column), Scratch[size_t(slot)]);
        };
        text(NameSlot, Columns.Name);
        text(StreamUrlSlot, Columns.StreamUrl);
        text(UrlSlot, Columns.Url);
        text(ImageUrlSlot, Columns.ImageUrl);
        text(DescriptionSlot, Columns.Description);
        for (int i = 0; i < TStationRecord::AltStreamCount; ++i)
            text(FirstAltSlot + i, Columns.AltStreamUrls[size_t(i)]);
        LanguageId = row.FieldInt(Columns.LanguageId);
        CountryId = row.FieldInt(Columns.CountryId);
        CategoryId = row.FieldInt(Columns.CategoryId);
        Id = row.FieldInt(Columns.Id);
    }

    QByteArrayView StreamUrl() const { return Texts[StreamUrlSlot]; }
    int CatalogueId() const { return Id; }

    void BindTo(TBulkInsert& insert) const
    {
        insert.BindText(StationNameParameter, Texts[NameSlot]);
        insert.BindText(StationStreamUrlParameter, Texts[StreamUrlSlot]);
        insert.BindText(StationUrlParameter, Texts[UrlSlot]);
        insert.BindText(StationImageUrlParameter, Texts[ImageUrlSlot]);
        insert.BindText(StationDescriptionParameter, Texts[DescriptionSlot]);
        insert.BindInt(StationLanguageIdParameter, LanguageId);
        insert.BindInt(StationCountryIdParameter, CountryId);
        insert.BindInt(StationCategoryIdParameter, CategoryId);
        for (int i = 0; i < TStationRecord::AltStreamCount; ++i)
            insert.BindText(StationFirstAltStreamUrlParameter + i, Texts[size_t(FirstAltSlot + i)]);
    }

private:
    enum
    {
        NameSlot,
        StreamUrlSlot,
        UrlSlot,
        ImageUrlSlot,
        DescriptionSlot,
        FirstAltSlot,
        TextCount = FirstAltSlot + TStationRecord::AltStreamCount
    };

    TStationColumns Columns;
    std::array<QByteArrayView, TextCount> Texts{};
    std::array<QByteArray, TextCount> Scratch; // the re-encoded texts that are not ASCII
    int LanguageId = 0;
    int CountryId = 0;
    int CategoryId = 0;
    int Id = 0;
};

// The rows of the open chunk, counted; they join the result only once the chunk is committed.
struct TChunk
{
    int Rows = 0;
    int Inserted = 0;
    int Skipped = 0;
    QList<QByteArray> NewStreamUrls;
};

// The stream addresses of the stations already stored, as the import stores them: a station
// whose address is among them is not imported again. Kept in memory, since a query per
// catalogue row cost more than the insert itself.
QSet<QByteArray> StoredStreamUrls(TDataManager& db, const QString& table)
{
    QSet<QByteArray> urls;
    QByteArray scratch;
    for (TRowSet row = db.OpenQuery(QStringLiteral("SELECT stream_url FROM %1").arg(table)); !row.Eof();
         row.Next())
        urls.insert(StoredText(row.FieldUtf8(0), scratch).toByteArray());
    return urls;
}

// Inserts the row unless its stream url was stored before this chunk: the check sees only rows
// written by earlier chunks (two rows of one chunk with the same stream url both arrive, as they
// did when the inserts were joined into one script).
void CopyStation(const TStationCopy& station, const QSet<QByteArray>& storedUrls, TBulkInsert& insert,
                 TChunk& chunk)
{
    ++chunk.Rows;
    const QByteArrayView url = station.StreamUrl();
    if (storedUrls.contains(QByteArray::fromRawData(url.data(), url.size()))) {
        ++chunk.Skipped;
        return;
    }
    station.BindTo(insert);
    insert.Run();
    ++chunk.Inserted;
    chunk.NewStreamUrls.append(url.toByteArray());
}

void CommitChunk(TDataManager& db, QSet<QByteArray>& storedUrls, const char* key, int last, TChunk& chunk,
                 TStationImportResult& result)
{
    db.SetConfigInt(QLatin1String(key), last);
    db.Commit();
    if (chunk.Rows > 0)
        ++result.Commits;
    result.Processed += chunk.Rows;
    result.Inserted += chunk.Inserted;
    result.Skipped += chunk.Skipped;
    for (QByteArray& url : chunk.NewStreamUrls)
        storedUrls.insert(std::move(url));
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
    // Declared before the transaction's try: it ends after the commit or rollback.
    std::optional<TCheckpointPause> checkpoints;
    try {
        db.BeginTransaction();
        // Without library.db the manager stays closed and its first statement raises.
        TCustomDataManager library(nullptr, true, QStringLiteral("library"), folder,
                                   TCustomDataManager::EThreads::OneThread);
        int last = db.GetConfigInt(QLatin1String(texts.Key), -1);
        const int total =
            library.ScalarInt(QStringLiteral("SELECT COUNT(1) FROM %1 WHERE id > ?").arg(table), {last});
        result.Total = std::max(total, 0);
        if (total > 0) {
            checkpoints.emplace(db);
            if (progress) {
                windowOpen = true;
                progress->ShowWaitWindow(Translate(QLatin1String(texts.Title)),
                                         Translate(QLatin1String(texts.Message)));
                progress->SetProgressMax(100);
            }
            QSet<QByteArray> storedUrls = StoredStreamUrls(db, table);
            storedUrls.reserve(storedUrls.size() + total);
            TBulkInsert insert(db, kind == EStationKind::Radio ? TDataManager::RadioStationBulkInsertText()
                                                               : TDataManager::TVStationBulkInsertText());
            TChunk chunk;
            int count = 0;
            {
                // The key only advances correctly over rows in ascending id.
                TRowSet rows = library.OpenQuery(
                    QStringLiteral("SELECT * FROM %1 WHERE id > ? ORDER BY id").arg(table), {last});
                std::optional<TStationCopy> station;
                for (; !rows.Eof(); rows.Next()) {
                    if (!station)
                        station.emplace(rows);
                    station->Read(rows);
                    CopyStation(*station, storedUrls, insert, chunk);
                    ++count;
                    if (progress)
                        progress->SetProgress(int(std::min<qint64>(100, qint64(count) * 100 / total)));
                    last = station->CatalogueId();
                    if (count % chunkSize == 0) {
                        CommitChunk(db, storedUrls, texts.Key, last, chunk, result);
                        db.BeginTransaction();
                    }
                }
            }
            if (windowOpen) {
                windowOpen = false;
                progress->CloseWaitWindow();
            }
            CommitChunk(db, storedUrls, texts.Key, last, chunk, result);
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
