#pragma once
// One SQLite database file opened by base name: the user's ploxa.db (TDataManager), the shipped
// station catalogue library.db (this class used directly) or the translations lang.db.
//
// Threads: one connection in serialized mode is shared by every thread (unless opened for one
// thread only, see EThreads). Transactions are counted: a thread that begins while another
// thread's transaction is open waits for it; a begin inside the same thread's open transaction
// only raises the count.
#include "storage/rowset.h"
#include "storage/sqlparams.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;
class TStatementCache;

class TCustomDataManager : public QObject
{
    Q_OBJECT
public:
    // Opens <folder><baseName>.db. When the file is missing: with onlyIfExists the manager stays
    // closed, else the file is created with its version table at version 0. Raises
    // EDatabaseError ("Cannot open file %s", "Cannot create file %s", "SQLite Error %d - %s").
    //
    // threads: by default any thread may use the connection and its calls are serialized;
    // OneThread spares that lock in every call, for a file one thread reads from start to end
    // (the station catalogue during its import).
    enum class EThreads
    {
        Any,
        OneThread
    };
    TCustomDataManager(QObject* owner, bool onlyIfExists, const QString& baseName, const QString& folder,
                       EThreads threads = EThreads::Any);
    ~TCustomDataManager() override;

    bool IsOpen() const { return Database != nullptr; }
    QString FileName() const { return DatabaseFileName; }
    int Version() const { return SchemaVersion; }

    // Statements are prepared once per text and kept (see statementcache.h): Exec, OpenQuery
    // and the scalar reads take a text's prepared statements, bind the values and give them
    // back reset; closing the connection finalizes them.
    //
    // Runs every statement in the text in order; raises on the first failing one (the ones
    // before it stay applied). The whole text runs without statements of other threads
    // between its statements, so last_insert_rowid() in a script means its own insert.
    void Exec(const QString& sql, const TSqlParams& params = {});
    // Runs the text once for each value list, in order, with its statements prepared once and
    // no statements of other threads in between; raises on the first failing run (the runs
    // before it stay applied). The bulk path for many rows of one kind.
    void ExecForEach(const QString& sql, const QList<TSqlParams>& rows);
    TRowSet OpenQuery(const QString& sql, const TSqlParams& params = {});
    // Column 0 of the first row; NULL reads as 0; -1 when there is no row.
    int ScalarInt(const QString& sql, const TSqlParams& params = {});
    // Column 0 of the first row as text; NULL and no row read as empty.
    QString ScalarStr(const QString& sql, const TSqlParams& params = {});
    qint64 LastInsertRowId() const;

    void BeginTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return TransactionCount.load() > 0; }

    // Base: reads Version from ploxa_db_version (-1 when it has no row).
    virtual void UpgradeSchema();

    // "\"" + text with every double quote doubled + "\"".
    static QString QuoteSql(const QString& text);
    // General format with up to 15 significant digits and "." as decimal separator.
    static QString FloatSql(double value);

protected:
    // For subclasses that run their own UpgradeSchema once their construction is complete.
    struct TDeferUpgrade
    {
    };
    TCustomDataManager(QObject* owner, bool onlyIfExists, const QString& baseName, const QString& folder,
                       TDeferUpgrade, EThreads threads = EThreads::Any);

    void SetVersion(int version) { SchemaVersion = version; }
    sqlite3* Connection() const { return Database; }
    void CloseConnection();

private:
    friend class TBulkInsert; // runs prepared texts of this connection with borrowed bytes

    void OpenFile(bool onlyIfExists, EThreads threads);
    // True for what an interrupted creation leaves: no table at all, or only an empty
    // version table.
    bool IsUnbuiltFile();
    void InitializeNewDatabase();
    void RequireOpen() const;
    void RunTransactionStatement(const char* sql);
    // Lowers the nesting count; true when the outermost level ended and the statement is due.
    bool LeaveTransactionLevel();

    QString DatabaseFileName;
    sqlite3* Database = nullptr;
    std::shared_ptr<TStatementCache> Statements; // shared with the row sets still open
    int SchemaVersion = -1;

    std::mutex TransactionLock;
    std::atomic<int> TransactionCount{0};
    std::thread::id TransactionOwner;
};
