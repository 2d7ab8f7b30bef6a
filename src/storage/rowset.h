#pragma once
// A forward-only row set over one prepared SELECT, positioned on its first row when opened.
// Read columns by name, advance with Next until Eof. Movable, not copyable; finalizes the
// statement when destroyed. Use it on one thread at a time.
#include <QHash>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

class TRowSet
{
public:
    TRowSet() = default;
    TRowSet(sqlite3* db, sqlite3_stmt* statement); // takes ownership; steps to the first row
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
    QString FieldStr(int column) const;
    int FieldInt(int column) const;

private:
    int ColumnIndex(const char* name) const; // raises when the row set has no such column
    void Step();
    void Release();

    sqlite3* Db = nullptr;
    sqlite3_stmt* Statement = nullptr;
    QHash<QByteArray, int> Columns; // lower-case name -> index
    bool AtEnd = true;
};
