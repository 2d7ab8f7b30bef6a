#pragma once
// Prepared statements kept for reuse, keyed by their statement text. A statement text is taken
// out of the cache while it runs (a row set holds it until it is destroyed), so two threads or
// two nested row sets running the same text each get their own statements. Given back, the
// statements are reset and their values cleared; the least recently used texts are finalized
// when the cache is full, and every idle one when the connection closes.
#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The statements of one text, prepared one at a time as they are reached: a script may create
// a table that its next statement uses, so a later statement cannot be prepared before the
// earlier ones have run.
// A column a row set found by name, kept with the statement for its next row set.
struct TColumnName
{
    const char* Address; // the caller's text, usually a literal
    std::string Text;
    int Column;
    bool Verified; // checked against the statement in the current row set
};

class TPreparedText
{
public:
    explicit TPreparedText(const QString& text);
    ~TPreparedText();
    TPreparedText(const TPreparedText&) = delete;
    TPreparedText& operator=(const TPreparedText&) = delete;

    const QString& Text() const { return SourceText; }
    // The index-th statement of the text, prepared on first use; null past the last one.
    // Raises EDatabaseError when it does not prepare. Call with the connection's mutex held.
    sqlite3_stmt* StatementAt(sqlite3* db, size_t index);
    // Resets every statement and clears its values, ready for the next use.
    void Reset();

    // The columns found by name in the last row set of the first statement.
    std::vector<TColumnName> ColumnNames;

private:
    friend class TStatementCache;
    QString SourceText;
    QByteArray Utf8;
    qsizetype PreparedBytes = 0; // Utf8 before this offset is prepared
    bool Complete = false;
    std::vector<sqlite3_stmt*> Statements;
    quint64 LastUse = 0;
};

class TStatementCache
{
public:
    // Texts longer than this are one-off scripts (joined inserts); they are never kept.
    static constexpr qsizetype LongestCachedText = 4096;

    TStatementCache(sqlite3* db, int capacity);
    ~TStatementCache();
    TStatementCache(const TStatementCache&) = delete;
    TStatementCache& operator=(const TStatementCache&) = delete;

    sqlite3* Connection() const { return Db; }
    // The cached statements of the text, or a fresh unprepared set; the caller owns them until
    // it gives them back.
    std::unique_ptr<TPreparedText> Take(const QString& text);
    // Resets the statements and keeps them for the next Take of the same text; finalizes them
    // when the cache is closed, the text is long, or another copy is already kept.
    void Give(std::unique_ptr<TPreparedText> prepared);
    // Finalizes every idle statement; statements given back afterwards are finalized at once.
    void Close();

private:
    void EvictOldest();

    sqlite3* Db;
    const int Capacity;
    mutable std::mutex Mutex;
    QHash<QString, TPreparedText*> Idle;
    quint64 UseClock = 0;
    bool Closed = false;
};
