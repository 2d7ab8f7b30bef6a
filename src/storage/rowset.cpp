/*
 * Wraps one SQLite statement as a forward-only cursor. Each constructor steps once, so the object
 * starts on the first row or already at its end. Next steps again until SQLITE_DONE, and the Field
 * readers read the current row. FindColumn maps names to columns: it first tries names it has
 * matched before (KnownNames, carried between row sets of a cached statement through
 * TPreparedText), then SearchColumn's guess-and-scan. Release gives a cached statement and its
 * learned names back to TStatementCache, or finalizes a statement it owns; a failed step releases
 * before throwing EDatabaseError.
 */
#include "storage/rowset.h"

#include <cstring>

#include "storage/databaseerror.h"
#include "storage/sqlretry.h"
#include "storage/statementcache.h"

#include <QByteArrayView>

#include <sqlite3.h>

TRowSet::TRowSet() = default;

TRowSet::TRowSet(sqlite3* db, sqlite3_stmt* statement) : Db(db), Statement(statement)
{
    AtEnd = false;
    Step();
    // Counted after the first step: a kept statement is prepared again there when the schema
    // changed since its last use, and its columns may differ.
    Columns = Statement ? sqlite3_column_count(Statement) : 0;
}

TRowSet::TRowSet(std::shared_ptr<TStatementCache> cache, std::unique_ptr<TPreparedText> prepared,
                 sqlite3_stmt* statement)
    : Db(cache->Connection()), Statement(statement), Cache(std::move(cache)), Prepared(std::move(prepared))
{
    AtEnd = false;
    // Names learned by the previous row set over this statement are taken over, but each is
    // checked once against this run's columns before it is trusted.
    KnownNames = std::move(Prepared->ColumnNames);
    for (TColumnName& entry : KnownNames)
        entry.Verified = false;
    Step();
    Columns = Statement ? sqlite3_column_count(Statement) : 0;
}

TRowSet::TRowSet(TRowSet&& other) noexcept
{
    *this = std::move(other);
}

TRowSet& TRowSet::operator=(TRowSet&& other) noexcept
{
    if (this != &other) {
        // This object's own statement is released first, so the one it held is given back or
        // finalized before another is moved in.
        Release();
        Db = other.Db;
        Statement = other.Statement;
        Cache = std::move(other.Cache);
        Prepared = std::move(other.Prepared);
        Columns = other.Columns;
        NextGuess = other.NextGuess;
        KnownNames = std::move(other.KnownNames);
        KnownGuess = other.KnownGuess;
        FirstOccurrences = other.FirstOccurrences;
        DuplicatesKnown = other.DuplicatesKnown;
        AtEnd = other.AtEnd;
        // The source is left with a null statement, no columns and at its end; with Cache and
        // Prepared moved out, its destructor gives back and finalizes nothing.
        other.Statement = nullptr;
        other.Columns = 0;
        other.AtEnd = true;
    }
    return *this;
}

TRowSet::~TRowSet()
{
    Release();
}

void TRowSet::Release()
{
    if (Prepared) {
        // The learned names travel back with the prepared text so the next row set over the same
        // cached statement can reuse them; clear leaves the moved-from vector empty.
        Prepared->ColumnNames = std::move(KnownNames);
        KnownNames.clear();
        Cache->Give(std::move(Prepared));
        Cache.reset();
    } else if (Statement) {
        // Only a statement this object owns is finalized; a cached one belongs to the cache.
        sqlite3_finalize(Statement);
    }
    // Clearing Statement makes a second Release, such as the destructor's after a failed step, do
    // nothing.
    Statement = nullptr;
    AtEnd = true;
}

void TRowSet::Step()
{
    // SQLITE_ROW leaves AtEnd false. SQLITE_DONE only marks the end and keeps the statement, so
    // columns can still be looked up. Any other code is an error.
    const int rc = StepWithBusyRetry(Db, Statement);
    if (rc == SQLITE_ROW)
        return;
    AtEnd = true;
    if (rc != SQLITE_DONE) {
        // The message is read before Release, which may finalize or hand on the statement, so it
        // describes the step that failed.
        const QString message = QString::fromUtf8(sqlite3_errmsg(Db));
        Release();
        throw EDatabaseError(rc, message);
    }
}

void TRowSet::Next()
{
    if (!AtEnd)
        Step();
}

int TRowSet::FindColumn(const char* name) const
{
    if (!Statement)
        return -1;
    // Callers name columns with literals in a steady order: a name asked for before is found
    // again by its address (checked against the text, for callers whose buffers move) without
    // walking the statement's column names.
    const size_t known = KnownNames.size();
    for (size_t i = 0; i < known; ++i) {
        // The search starts at KnownGuess, the entry after the last hit. With names A, B, C asked
        // in turn, each is matched on its first try: after A is found at entry 0, KnownGuess is 1
        // and B is tried first.
        const size_t at = (KnownGuess + i) % known;
        TColumnName& entry = KnownNames[at];
        // The address compare is cheap; strcmp rejects a different string that now sits at a
        // reused address.
        if (entry.Address != name || std::strcmp(entry.Text.c_str(), name) != 0)
            continue;
        // Names kept from the statement's last row set are checked once: a schema change
        // re-prepares the statement and may move its columns.
        if (!entry.Verified) {
            if (entry.Column >= Columns ||
                qstricmp(sqlite3_column_name(Statement, entry.Column), name) != 0) {
                // The stale entry is dropped and the loop left at once, since erasing shifts the
                // vector being indexed; the name is then searched afresh and learned again with
                // its new column.
                KnownNames.erase(KnownNames.begin() + qsizetype(at));
                KnownGuess = 0;
                break;
            }
            entry.Verified = true;
        }
        KnownGuess = (at + 1) % known;
        return entry.Column;
    }
    const int column = SearchColumn(name);
    // At most 128 names are kept per statement; names beyond that are still found, just not
    // remembered.
    if (column >= 0 && KnownNames.size() < 128) {
        KnownNames.push_back({name, std::string(name), column, true});
        KnownGuess = 0;
    }
    return column;
}

int TRowSet::SearchColumn(const char* name) const
{
    // sqlite3_column_name hands out the statement's own copy: no allocation per look-up.
    const auto matches = [&](int column) {
        return qstricmp(sqlite3_column_name(Statement, column), name) == 0;
    };
    // The mask is built once per row set and covers at most 64 columns, as it is 64 bits wide;
    // columns from 64 on are never guessed and are found by the scan.
    if (!DuplicatesKnown) {
        // A name that repeats (joins of "*") reads as its first column, so only first
        // occurrences may be taken by the guess.
        DuplicatesKnown = true;
        FirstOccurrences = 0;
        for (int column = 0; column < Columns && column < 64; ++column) {
            bool first = true;
            for (int earlier = 0; earlier < column && first; ++earlier)
                first = qstricmp(sqlite3_column_name(Statement, earlier),
                                 sqlite3_column_name(Statement, column)) != 0;
            if (first)
                FirstOccurrences |= quint64(1) << column;
        }
    }
    // Example: columns id, name, id give mask bits 0 and 1. After name is found at 1, NextGuess is
    // 2; asking for id skips the guess because bit 2 is clear, and the scan returns column 0, as
    // it would without the guess.
    if (NextGuess < Columns && NextGuess < 64 && ((FirstOccurrences >> NextGuess) & 1u) && matches(NextGuess))
        return NextGuess++;
    // The scan returns the first column with the name and moves the guess past it.
    for (int column = 0; column < Columns; ++column) {
        if (matches(column)) {
            NextGuess = column + 1;
            return column;
        }
    }
    return -1;
}

int TRowSet::ColumnIndex(const char* name) const
{
    const int column = FindColumn(name);
    if (column < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(QString::fromUtf8(name)));
    return column;
}

bool TRowSet::HasField(const char* name) const
{
    return FindColumn(name) >= 0;
}

bool TRowSet::FieldIsNull(const char* name) const
{
    // AtEnd is tested first, so past the last row the answer is true without looking up the name.
    return AtEnd || sqlite3_column_type(Statement, ColumnIndex(name)) == SQLITE_NULL;
}

QString TRowSet::FieldStr(int column) const
{
    if (AtEnd)
        return {};
    // sqlite3_column_text is called before sqlite3_column_bytes, so the byte count is that of the
    // text form; a NULL column gives a null pointer and reads as empty.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(Statement, column));
    const int bytes = sqlite3_column_bytes(Statement, column);
    return text ? QString::fromUtf8(text, bytes) : QString();
}

QByteArrayView TRowSet::FieldUtf8(int column) const
{
    if (AtEnd)
        return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(Statement, column));
    return text ? QByteArrayView(text, sqlite3_column_bytes(Statement, column)) : QByteArrayView();
}

int TRowSet::FieldInt(int column) const
{
    return AtEnd ? 0 : sqlite3_column_int(Statement, column);
}

double TRowSet::FieldFloat(int column) const
{
    return AtEnd ? 0.0 : sqlite3_column_double(Statement, column);
}

QString TRowSet::FieldStr(const char* name) const
{
    return FieldStr(ColumnIndex(name));
}

int TRowSet::FieldInt(const char* name) const
{
    return FieldInt(ColumnIndex(name));
}

qint64 TRowSet::FieldInt64(const char* name) const
{
    // AtEnd is tested before the name is looked up, so past the last row this returns 0 even for a
    // name the statement lacks; FieldStr and FieldInt by name look the name up first.
    return AtEnd ? 0 : sqlite3_column_int64(Statement, ColumnIndex(name));
}

double TRowSet::FieldFloat(const char* name) const
{
    return AtEnd ? 0.0 : sqlite3_column_double(Statement, ColumnIndex(name));
}

int TRowSet::ColumnCount() const
{
    // Columns keeps the count taken at opening; after Release the null statement makes this 0.
    return Statement ? Columns : 0;
}
