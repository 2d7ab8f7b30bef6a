#pragma once
// A forward-only row set over one prepared SELECT, positioned on its first row when opened.
// Read columns by name, advance with Next until Eof. Movable, not copyable; when destroyed it
// gives its statement back to the manager's statement cache (or finalizes one it owns). Use it
// on one thread at a time.
#include "storage/statementcache.h"

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class TPreparedText;
class TStatementCache;

class TRowSet
{
public:
    TRowSet();
    TRowSet(sqlite3* db, sqlite3_stmt* statement); // takes ownership; steps to the first row
    // Runs the first statement of a cached text; gives it back to the cache when destroyed.
    TRowSet(std::shared_ptr<TStatementCache> cache, std::unique_ptr<TPreparedText> prepared,
            sqlite3_stmt* statement);
    TRowSet(TRowSet&& other) noexcept;
    TRowSet& operator=(TRowSet&& other) noexcept;
    TRowSet(const TRowSet&) = delete;
    TRowSet& operator=(const TRowSet&) = delete;
    ~TRowSet();

    bool Eof() const { return AtEnd; }
    void Next();

    bool HasField(const char* name) const;
    bool FieldIsNull(const char* name) const;
    QString FieldStr(const char* name) const;  // NULL reads as empty
    int FieldInt(const char* name) const;      // NULL reads as 0
    qint64 FieldInt64(const char* name) const; // NULL reads as 0
    double FieldFloat(const char* name) const; // NULL reads as 0

    int ColumnCount() const;
    // Case-insensitive; raises when the row set has no such column. For loops over many rows
    // that find their columns once and read them by index.
    int ColumnIndex(const char* name) const;
    QString FieldStr(int column) const;
    int FieldInt(int column) const;
    double FieldFloat(int column) const;
    // The column's text as SQLite holds it (numbers as their text, NULL as empty), without a
    // copy: valid until Next or the row set's end. Not checked to be UTF-8.
    QByteArrayView FieldUtf8(int column) const;

private:
    int FindColumn(const char* name) const; // -1 when absent
    int SearchColumn(const char* name) const;
    void Step();
    void Release();

    sqlite3* Db = nullptr;
    sqlite3_stmt* Statement = nullptr;
    std::shared_ptr<TStatementCache> Cache;
    std::unique_ptr<TPreparedText> Prepared;
    int Columns = 0;
    // Callers read columns in a steady order, so the column after the last one found is
    // tried first.
    mutable int NextGuess = 0;
    mutable quint64 FirstOccurrences = 0; // bit n: column n is the first of its name
    mutable bool DuplicatesKnown = false;
    mutable std::vector<TColumnName> KnownNames;
    mutable size_t KnownGuess = 0;
    bool AtEnd = true;
};
