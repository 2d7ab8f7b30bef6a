#include "storage/datamanager.h"

#include "storage/storagelog.h"

#include "storage/databaseerror.h"
#include "storage/schemaupgrade.h"
#include "util/folders.h"
#include "util/localeid.h"
#include "util/translate.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace {
constexpr int NewObjectIdRetryLimit = 100;
}

TDataManager::TDataManager(QObject* owner, const QString& folder, int languageId)
    : TDataManager(owner, folder, languageId, LastSchemaVersion)
{
}

TDataManager::TDataManager(QObject* owner, const QString& folder, int languageId, int targetVersion)
    : TCustomDataManager(owner, false, QStringLiteral("ploxa"), folder, TDeferUpgrade{}),
      UserLanguageId(languageId)
{
    if (sqlite3_db_readonly(Connection(), "main") == 1) {
        CloseConnection();
        throw EDatabaseError::WithText(SQLITE_READONLY,
                                       QStringLiteral("Cannot open file %1 for writing").arg(FileName()));
    }
    UseWriteAheadLog();
    UpgradeSchemaTo(targetVersion);
}

TDataManager::TDataManager(QObject* owner) : TDataManager(owner, HomeFolder(), DefaultLanguageId())
{
}

void TDataManager::UseWriteAheadLog()
{
    // With a write-ahead log a commit appends to the log instead of syncing the database and a
    // journal: the station import commits every 500 rows and a feed refresh every channel.
    // A killed program loses nothing committed; a power failure may lose the last commits but
    // never damages the file. Readers no longer wait for a writer either. A file system that
    // cannot share the log's memory (some network ones) keeps the rollback journal.
    try {
        const QString mode = ScalarStr(QStringLiteral("PRAGMA journal_mode = WAL"));
        if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
            Exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    } catch (const EDatabaseError& error) {
        qCWarning(lcStorage) << "ploxa.db keeps its rollback journal:" << error.Message();
    }
}

void TDataManager::UpgradeSchema()
{
    UpgradeSchemaTo(LastSchemaVersion);
}

void TDataManager::UpgradeSchemaTo(int target)
{
    TCustomDataManager::UpgradeSchema();
    BeginTransaction();
    try {
        TSchemaUpgrade upgrade(*this, UserLanguageId);
        int version = Version();
        while (version >= 0 && version < target) {
            upgrade.RunStep(version);
            ++version;
            SetVersion(version);
        }
        Commit();
    } catch (...) {
        // None of this run's changes survive a failing step.
        qCWarning(lcStorage) << "schema upgrade failed; rolled back";
        Rollback();
        TCustomDataManager::UpgradeSchema();
        throw;
    }
}

int TDataManager::NewObjectId()
{
    for (int attempt = 1;; ++attempt) {
        try {
            const int id = ScalarInt(QStringLiteral("SELECT IFNULL(MAX(id),0)+1 FROM ploxa_object"));
            Exec(QStringLiteral("INSERT INTO ploxa_object (id) VALUES (?)"), {id});
            return id;
        } catch (const EDatabaseError&) {
            // Usually another writer took the same id; a persistent failure is raised.
            if (attempt >= NewObjectIdRetryLimit)
                throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

int TDataManager::GetConfigInt(const QString& key, int defaultValue)
{
    const int value = ScalarInt(QStringLiteral("SELECT int_value FROM ploxa_config WHERE name = ?"), {key});
    return value == -1 ? defaultValue : value;
}

QString TDataManager::GetConfigStr(const QString& key, const QString& defaultValue)
{
    const QString value =
        ScalarStr(QStringLiteral("SELECT str_value FROM ploxa_config WHERE name = ?"), {key});
    return value.isEmpty() ? defaultValue : value;
}

void TDataManager::SetConfigInt(const QString& key, int value)
{
    Exec(QStringLiteral("UPDATE ploxa_config SET int_value = ? WHERE name = ?"), {value, key});
}

void TDataManager::SetConfigStr(const QString& key, const QString& value)
{
    // Text is bound as text, so an empty value is stored as the empty text, never NULL.
    Exec(QStringLiteral("UPDATE ploxa_config SET str_value = ? WHERE name = ?"), {value, key});
}

void TDataManager::LoadLookups()
{
    const auto load = [this](TLookupList& list, const char* sql) {
        list = TLookupList();
        for (TRowSet rows = OpenQuery(QString::fromLatin1(sql)); !rows.Eof(); rows.Next())
            list.Add(Translate(rows.FieldStr("name")), rows.FieldInt("id"));
    };
    load(RadioCategories, "SELECT * FROM ploxa_radio_category");
    load(TVCategories, "SELECT * FROM ploxa_tv_category");
    load(Languages, "SELECT * FROM ploxa_language");
    load(Countries, "SELECT * FROM ploxa_country");
    load(MediaGenres, "SELECT * FROM ploxa_media_genre");
}
