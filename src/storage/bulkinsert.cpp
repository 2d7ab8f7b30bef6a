/*
 * Prepares every statement of one SQL text once and maps the text-wide parameter numbers to the
 * statement and position that hold them. Run executes the statements in order under the
 * connection's mutex. The prepared text is taken from the manager's statement cache and given back
 * when the inserter is destroyed, or at once if building it fails.
 */
#include "storage/bulkinsert.h"

#include "storage/customdatamanager.h"
#include "storage/databaseerror.h"
#include "storage/statementcache.h"

#include <sqlite3.h>

namespace {

[[noreturn]] void RaiseLast(sqlite3* db, int rc)
{
    const char* message = sqlite3_errmsg(db);
    throw EDatabaseError(rc, QString::fromUtf8(message ? message : ""));
}

} // namespace

TBulkInsert::TBulkInsert(TCustomDataManager& db, const QString& sql) : Db(db)
{
    db.RequireOpen();
    Prepared = db.Statements->Take(sql);
    sqlite3* connection = db.Database;
    sqlite3_mutex* mutex = sqlite3_db_mutex(connection);
    sqlite3_mutex_enter(mutex);
    try {
        for (size_t index = 0;; ++index) {
            // Statements are fetched by index until StatementAt returns null. In the station bulk
            // text the object insert has no parameter, so parameters 1 to 17 all map to positions
            // 1 to 17 of the station insert.
            sqlite3_stmt* statement = Prepared->StatementAt(connection, index);
            if (!statement)
                break;
            Statements.push_back(statement);
            const int count = sqlite3_bind_parameter_count(statement);
            for (int i = 1; i <= count; ++i)
                Parameters.push_back({statement, i});
        }
    } catch (...) {
        // A constructor that throws runs no destructor, so the mutex is left and the prepared text
        // is given back here before rethrowing.
        sqlite3_mutex_leave(mutex);
        db.Statements->Give(std::move(Prepared));
        throw;
    }
    sqlite3_mutex_leave(mutex);
}

TBulkInsert::~TBulkInsert()
{
    Db.Statements->Give(std::move(Prepared));
}

const TBulkInsert::TParameter& TBulkInsert::Parameter(int index) const
{
    // Valid numbers run from 1 to the total parameter count; any other number raises instead of
    // binding.
    if (index < 1 || size_t(index) > Parameters.size())
        throw EDatabaseError(QStringLiteral("No parameter %1 in the statement").arg(index));
    return Parameters[size_t(index - 1)];
}

void TBulkInsert::BindText(int index, QByteArrayView utf8)
{
    const TParameter& parameter = Parameter(index);
    // A null pointer would bind NULL; the empty text stays text.
    const char* bytes = utf8.data() ? utf8.data() : "";
    const int rc =
        sqlite3_bind_text(parameter.Statement, parameter.Index, bytes, int(utf8.size()), SQLITE_STATIC);
    if (rc != SQLITE_OK)
        RaiseLast(Db.Database, rc);
}

void TBulkInsert::BindInt(int index, qint64 value)
{
    const TParameter& parameter = Parameter(index);
    const int rc = sqlite3_bind_int64(parameter.Statement, parameter.Index, value);
    if (rc != SQLITE_OK)
        RaiseLast(Db.Database, rc);
}

void TBulkInsert::Run()
{
    sqlite3* connection = Db.Database;
    sqlite3_mutex* mutex = sqlite3_db_mutex(connection);
    sqlite3_mutex_enter(mutex);
    for (sqlite3_stmt* statement : Statements) {
        int rc = SQLITE_OK;
        do {
            rc = sqlite3_step(statement);
        } while (rc == SQLITE_ROW);
        if (rc != SQLITE_DONE) {
            // The message first: resetting may replace it.
            const QString message = QString::fromUtf8(sqlite3_errmsg(connection));
            for (sqlite3_stmt* each : Statements)
                sqlite3_reset(each);
            sqlite3_mutex_leave(mutex);
            throw EDatabaseError(rc, message);
        }
        // At once: a finished statement must hold no lock while the next one runs.
        sqlite3_reset(statement);
    }
    sqlite3_mutex_leave(mutex);
}
