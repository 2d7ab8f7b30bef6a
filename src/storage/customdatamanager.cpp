#include "storage/customdatamanager.h"

#include "storage/storagelog.h"

#include "storage/databaseerror.h"
#include "storage/sqlretry.h"
#include "storage/statementcache.h"

#include <QFileInfo>
#include <QLocale>

#include <sqlite3.h>

#include <chrono>

namespace {

constexpr int BeginRetryLimit = 200; // 10 ms apart: two seconds of a failing BEGIN
constexpr int CachedTexts = 128;     // distinct statement texts kept prepared

// Holds the connection's own mutex so a statement sequence and the error text it produces
// are not interleaved with other threads' calls.
class TConnectionLock
{
public:
    explicit TConnectionLock(sqlite3* db) : Mutex(sqlite3_db_mutex(db)) { sqlite3_mutex_enter(Mutex); }
    ~TConnectionLock() { sqlite3_mutex_leave(Mutex); }
    TConnectionLock(const TConnectionLock&) = delete;
    TConnectionLock& operator=(const TConnectionLock&) = delete;

private:
    sqlite3_mutex* Mutex;
};

[[noreturn]] void RaiseLast(sqlite3* db, int rc)
{
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw EDatabaseError(rc, QString::fromUtf8(message ? message : ""));
}

void Bind(sqlite3* db, sqlite3_stmt* statement, int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(statement, index);
    } else if (value.typeId() == QMetaType::QString) {
        // The common case, read in place rather than through a converted copy.
        const QByteArray text = static_cast<const QString*>(value.constData())->toUtf8();
        rc = sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(statement, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        RaiseLast(db, rc);
}

// Binds the statement's parameters from params starting at *next; advances *next.
void BindAll(sqlite3* db, sqlite3_stmt* statement, const TSqlParams& params, qsizetype* next)
{
    const int count = sqlite3_bind_parameter_count(statement);
    for (int i = 1; i <= count; ++i) {
        if (*next >= params.size())
            throw EDatabaseError(QStringLiteral("Too few values for the statement's parameters"));
        Bind(db, statement, i, params.at((*next)++));
    }
}

// Gives a text's statements back to the cache however the scope ends.
class TTakenText
{
public:
    TTakenText(TStatementCache& cache, const QString& text) : Cache(cache), Prepared(cache.Take(text)) {}
    ~TTakenText() { Cache.Give(std::move(Prepared)); }
    TTakenText(const TTakenText&) = delete;
    TTakenText& operator=(const TTakenText&) = delete;

    TPreparedText& operator*() { return *Prepared; }
    TPreparedText* operator->() { return Prepared.get(); }
    std::unique_ptr<TPreparedText> Release() { return std::move(Prepared); }

private:
    TStatementCache& Cache;
    std::unique_ptr<TPreparedText> Prepared;
};

} // namespace

TCustomDataManager::TCustomDataManager(QObject* owner, bool onlyIfExists, const QString& baseName,
                                       const QString& folder, EThreads threads)
    : TCustomDataManager(owner, onlyIfExists, baseName, folder, TDeferUpgrade{}, threads)
{
    if (IsOpen())
        TCustomDataManager::UpgradeSchema();
}

TCustomDataManager::TCustomDataManager(QObject* owner, bool onlyIfExists, const QString& baseName,
                                       const QString& folder, TDeferUpgrade, EThreads threads)
    : QObject(owner)
{
    QString dir = folder;
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    DatabaseFileName = dir + baseName + QStringLiteral(".db");
    OpenFile(onlyIfExists, threads);
}

TCustomDataManager::~TCustomDataManager()
{
    CloseConnection();
}

void TCustomDataManager::CloseConnection()
{
    // Row sets still open keep their statements until they end; close_v2 waits for them.
    if (Statements)
        Statements->Close();
    Statements.reset();
    if (Database)
        sqlite3_close_v2(Database); // an error while closing is of no use to anyone here
    Database = nullptr;
}

void TCustomDataManager::OpenFile(bool onlyIfExists, EThreads threads)
{
    const bool exists = QFileInfo::exists(DatabaseFileName);
    if (!exists && onlyIfExists)
        return;

    int flags =
        SQLITE_OPEN_READWRITE | (threads == EThreads::Any ? SQLITE_OPEN_FULLMUTEX : SQLITE_OPEN_NOMUTEX);
    if (!exists)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(DatabaseFileName.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        throw EDatabaseError::WithText(
            rc, (exists ? QStringLiteral("Cannot open file %1") : QStringLiteral("Cannot create file %1"))
                    .arg(DatabaseFileName));
    }
    Database = db;
    Statements = std::make_shared<TStatementCache>(Database, CachedTexts);
    // Stored statements quote text values in double quotes; keep that working whatever the
    // library's compile-time default is.
    sqlite3_db_config(Database, SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
    sqlite3_db_config(Database, SQLITE_DBCONFIG_DQS_DDL, 1, nullptr);
    sqlite3_extended_result_codes(Database, 0);

    // A file can exist without being a database of ours yet: a start killed while creating it
    // leaves an empty file (or, from older versions, an empty version table). Such a file is
    // new; a file SQLite cannot read is reported here and left alone.
    bool isNew = !exists;
    if (exists) {
        try {
            isNew = IsUnbuiltFile();
        } catch (const EDatabaseError& error) {
            CloseConnection();
            throw EDatabaseError::WithText(
                error.Code(), QStringLiteral("Cannot open file %1: %2").arg(DatabaseFileName, error.Message()));
        }
    }
    if (isNew) {
        try {
            InitializeNewDatabase();
        } catch (const EDatabaseError& error) {
            CloseConnection();
            throw EDatabaseError::WithText(
                error.Code(),
                QStringLiteral("Cannot create file %1: %2").arg(DatabaseFileName, error.Message()));
        }
    }
}

bool TCustomDataManager::IsUnbuiltFile()
{
    // A file that is not a database (or is damaged) shows itself at this first read.
    const int tables = ScalarInt(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"));
    if (tables == 0)
        return true;
    const int versionTables = ScalarInt(
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'ploxa_db_version'"));
    // Another program's tables, or ours without a version, are not a file to build on.
    if (tables != 1 || versionTables != 1)
        return false;
    return ScalarInt(QStringLiteral("SELECT COUNT(*) FROM ploxa_db_version")) == 0;
}

void TCustomDataManager::InitializeNewDatabase()
{
    // The table and its row in one transaction: a kill leaves both or neither.
    BeginTransaction();
    try {
        Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ploxa_db_version (    id      INTEGER NOT NULL PRIMARY KEY  "
                            ", version INTEGER NOT NULL);"));
        Exec(QStringLiteral("INSERT OR IGNORE INTO ploxa_db_version(id, version) VALUES (1, 0)"));
        Commit();
    } catch (...) {
        Rollback();
        throw;
    }
}

void TCustomDataManager::RequireOpen() const
{
    if (!Database)
        throw EDatabaseError::WithText(SQLITE_CANTOPEN,
                                       QStringLiteral("Cannot open file %1").arg(DatabaseFileName));
}

void TCustomDataManager::UpgradeSchema()
{
    SchemaVersion = ScalarInt(QStringLiteral("SELECT version FROM ploxa_db_version"));
}

namespace {
// Runs every statement of the text once with its share of the values. The caller holds the
// connection's mutex.
void RunText(sqlite3* db, TPreparedText& prepared, const TSqlParams& params)
{
    qsizetype nextParam = 0;
    for (size_t index = 0;; ++index) {
        sqlite3_stmt* statement = prepared.StatementAt(db, index);
        if (!statement)
            break;
        BindAll(db, statement, params, &nextParam);
        int rc = SQLITE_OK;
        do {
            rc = sqlite3_step(statement);
        } while (rc == SQLITE_ROW);
        if (rc != SQLITE_DONE)
            RaiseLast(db, rc);
        // Reset at once: a finished statement must hold no lock while the next one runs.
        sqlite3_reset(statement);
    }
}
} // namespace

void TCustomDataManager::Exec(const QString& sql, const TSqlParams& params)
{
    RequireOpen();
    TTakenText prepared(*Statements, sql);
    TConnectionLock lock(Database);
    RunText(Database, *prepared, params);
}

void TCustomDataManager::ExecForEach(const QString& sql, const QList<TSqlParams>& rows)
{
    if (rows.isEmpty())
        return;
    RequireOpen();
    TTakenText prepared(*Statements, sql);
    TConnectionLock lock(Database);
    for (const TSqlParams& params : rows)
        RunText(Database, *prepared, params);
}

TRowSet TCustomDataManager::OpenQuery(const QString& sql, const TSqlParams& params)
{
    RequireOpen();
    TTakenText prepared(*Statements, sql);
    sqlite3_stmt* statement = nullptr;
    {
        TConnectionLock lock(Database);
        statement = prepared->StatementAt(Database, 0);
        if (!statement)
            throw EDatabaseError(QStringLiteral("Empty query"));
        qsizetype next = 0;
        BindAll(Database, statement, params, &next);
    }
    return TRowSet(Statements, prepared.Release(), statement);
}

namespace {
// Steps a bound query to its first row; raises on errors other than "no row".
bool FirstRow(sqlite3* db, sqlite3_stmt* statement)
{
    const int rc = StepWithBusyRetry(db, statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        RaiseLast(db, rc);
    return false;
}

sqlite3_stmt* BoundQuery(sqlite3* db, TPreparedText& prepared, const TSqlParams& params)
{
    TConnectionLock lock(db);
    sqlite3_stmt* statement = prepared.StatementAt(db, 0);
    if (!statement)
        throw EDatabaseError(QStringLiteral("Empty query"));
    qsizetype next = 0;
    BindAll(db, statement, params, &next);
    return statement;
}
} // namespace

int TCustomDataManager::ScalarInt(const QString& sql, const TSqlParams& params)
{
    RequireOpen();
    TTakenText prepared(*Statements, sql);
    sqlite3_stmt* statement = BoundQuery(Database, *prepared, params);
    return FirstRow(Database, statement) ? sqlite3_column_int(statement, 0) : -1;
}

QString TCustomDataManager::ScalarStr(const QString& sql, const TSqlParams& params)
{
    RequireOpen();
    TTakenText prepared(*Statements, sql);
    sqlite3_stmt* statement = BoundQuery(Database, *prepared, params);
    if (!FirstRow(Database, statement))
        return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, 0)) : QString();
}

qint64 TCustomDataManager::LastInsertRowId() const
{
    RequireOpen();
    return sqlite3_last_insert_rowid(Database);
}

void TCustomDataManager::RunTransactionStatement(const char* sql)
{
    Exec(QString::fromLatin1(sql));
}

void TCustomDataManager::BeginTransaction()
{
    RequireOpen();
    const std::thread::id me = std::this_thread::get_id();
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(TransactionLock);
            if (TransactionCount > 0 && TransactionOwner == me) {
                ++TransactionCount;
                return;
            }
            if (TransactionCount == 0) {
                TransactionCount = 1;
                TransactionOwner = me;
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // BEGIN fails while another process holds the file; retry for a while, then give up so a
    // read-only or damaged file cannot hang the caller.
    for (int attempt = 1;; ++attempt) {
        try {
            RunTransactionStatement("BEGIN DEFERRED TRANSACTION");
            return;
        } catch (const EDatabaseError&) {
            if (attempt >= BeginRetryLimit) {
                std::lock_guard<std::mutex> guard(TransactionLock);
                TransactionCount = 0;
                TransactionOwner = {};
                throw;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

bool TCustomDataManager::LeaveTransactionLevel()
{
    std::lock_guard<std::mutex> guard(TransactionLock);
    if (TransactionCount == 0 || --TransactionCount > 0)
        return false;
    TransactionOwner = {};
    return true;
}

void TCustomDataManager::Commit()
{
    if (!LeaveTransactionLevel())
        return;
    try {
        RunTransactionStatement("COMMIT TRANSACTION;");
    } catch (...) {
        // A failed COMMIT leaves the transaction open; end it so later work is not stuck in it.
        qCWarning(lcStorage) << "COMMIT failed; rolling back";
        if (Database && sqlite3_get_autocommit(Database) == 0)
            sqlite3_exec(Database, "ROLLBACK TRANSACTION;", nullptr, nullptr, nullptr);
        throw;
    }
}

void TCustomDataManager::Rollback()
{
    if (!LeaveTransactionLevel())
        return;
    if (Database && sqlite3_get_autocommit(Database) == 0)
        RunTransactionStatement("ROLLBACK TRANSACTION;");
}

QString TCustomDataManager::QuoteSql(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString TCustomDataManager::FloatSql(double value)
{
    return QString::number(value, 'g', 15).replace(QLatin1Char(','), QLatin1Char('.'));
}
