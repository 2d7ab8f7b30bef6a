/*
 * Builds the database in "<target>.tmp" with one transaction open from construction until Finish,
 * which commits, compacts and renames it over the target. Exec and Insert turn SQLite failures
 * into ESqliteWriteError through Raise, and the destructor deletes the temporary file unless
 * Finish completed.
 */
#include "sqlitewriter.h"

#include <QFile>

#include <sqlite3.h>

TSqliteWriter::TSqliteWriter(const QString& target)
    : Target(target), Temporary(target + QStringLiteral(".tmp"))
{
    // A leftover file from an earlier failed run is removed so the open starts from an empty
    // database.
    QFile::remove(Temporary);
    if (sqlite3_open_v2(Temporary.toUtf8().constData(), &Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        Raise(QStringLiteral("cannot create"));
    Exec(QStringLiteral("BEGIN TRANSACTION"));
}

TSqliteWriter::~TSqliteWriter()
{
    if (Db)
        sqlite3_close_v2(Db);
    if (!Finished)
        QFile::remove(Temporary);
}

void TSqliteWriter::Raise(const QString& what) const
{
    // The message joins the temporary path, what failed (often the first 60 characters of the SQL)
    // and SQLite's own error text.
    throw ESqliteWriteError(
        QStringLiteral("%1: %2: %3").arg(Temporary, what, QString::fromUtf8(Db ? sqlite3_errmsg(Db) : "")));
}

void TSqliteWriter::Exec(const QString& sql)
{
    if (sqlite3_exec(Db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        Raise(sql.left(60));
}

void TSqliteWriter::Insert(const QString& sql, const QVariantList& values)
{
    sqlite3_stmt* statement = nullptr;
    // Each call prepares, binds, steps and finalizes its own statement.
    if (sqlite3_prepare_v2(Db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        Raise(sql.left(60));
    int rc = SQLITE_OK;
    for (int i = 0; i < values.size() && rc == SQLITE_OK; ++i) {
        const QVariant& value = values.at(i);
        // SQLite parameters are 1-based, hence i + 1; SQLITE_TRANSIENT makes SQLite copy the text
        // before the local QByteArray goes away.
        if (value.isNull()) {
            rc = sqlite3_bind_null(statement, i + 1);
        } else if (value.typeId() == QMetaType::Int) {
            rc = sqlite3_bind_int(statement, i + 1, value.toInt());
        } else {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    // A finished insert reports SQLITE_DONE; a failed bind skips the step, so the statement is
    // finalized before raising.
    if (rc != SQLITE_DONE)
        Raise(sql.left(60));
}

void TSqliteWriter::Finish()
{
    // VACUUM cannot run inside a transaction, so the commit comes first.
    Exec(QStringLiteral("COMMIT"));
    Exec(QStringLiteral("VACUUM"));
    if (sqlite3_close(Db) != SQLITE_OK)
        Raise(QStringLiteral("cannot close"));
    Db = nullptr;
    // QFile::rename does not overwrite, so an existing target is removed first; Finished is set
    // last so any failure above still lets the destructor delete the temporary file.
    QFile::remove(Target);
    if (!QFile::rename(Temporary, Target))
        throw ESqliteWriteError(QStringLiteral("%1: cannot move into place").arg(Target));
    Finished = true;
}
