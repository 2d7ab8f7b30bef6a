/*
 * Take and Give pass ownership of a text's statements back and forth, so only idle texts sit in
 * the hash and a text in use belongs to one caller. StatementAt prepares lazily by following
 * sqlite's tail pointer through the UTF-8 bytes, and UseClock ranks idle texts for eviction.
 */
#include "storage/statementcache.h"

#include "storage/databaseerror.h"

#include <QtAlgorithms>

#include <sqlite3.h>

TPreparedText::TPreparedText(const QString& text) : SourceText(text), Utf8(text.toUtf8())
{
}

TPreparedText::~TPreparedText()
{
    for (sqlite3_stmt* statement : Statements)
        sqlite3_finalize(statement);
}

sqlite3_stmt* TPreparedText::StatementAt(sqlite3* db, size_t index)
{
    // Prepares one more statement per pass until the index exists or the text runs out; asking for
    // index 2 of a two-statement text prepares both, then marks the text complete and returns
    // null.
    while (Statements.size() <= index && !Complete) {
        const char* begin = Utf8.constData() + PreparedBytes;
        const char* end = Utf8.constData() + Utf8.size();
        if (begin >= end) {
            Complete = true;
            break;
        }
        sqlite3_stmt* statement = nullptr;
        const char* rest = nullptr;
        const int rc = sqlite3_prepare_v2(db, begin, int(end - begin), &statement, &rest);
        if (rc != SQLITE_OK)
            throw EDatabaseError(rc, QString::fromUtf8(sqlite3_errmsg(db)));
        // A null tail counts as every byte prepared.
        PreparedBytes = rest ? rest - Utf8.constData() : Utf8.size();
        if (statement)
            Statements.push_back(statement); // blanks and lone ";" prepare to nothing
        else if (!rest || rest >= end)
            Complete = true;
    }
    return index < Statements.size() ? Statements[index] : nullptr;
}

void TPreparedText::Reset()
{
    for (sqlite3_stmt* statement : Statements) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
}

TStatementCache::TStatementCache(sqlite3* db, int capacity) : Db(db), Capacity(capacity)
{
}

TStatementCache::~TStatementCache()
{
    Close();
}

std::unique_ptr<TPreparedText> TStatementCache::Take(const QString& text)
{
    {
        std::lock_guard guard(Mutex);
        if (!Closed) {
            const auto it = Idle.find(text);
            if (it != Idle.end()) {
                std::unique_ptr<TPreparedText> found(it.value());
                Idle.erase(it);
                found->LastUse = ++UseClock;
                return found;
            }
        }
    }
    // Built outside the lock; nothing is prepared until StatementAt is called.
    return std::make_unique<TPreparedText>(text);
}

void TStatementCache::Give(std::unique_ptr<TPreparedText> prepared)
{
    if (!prepared)
        return;
    // Texts that prepared no statement are dropped too, since a kept copy would hold nothing.
    if (prepared->Text().size() > LongestCachedText || prepared->Statements.empty())
        return; // finalized as it goes
    prepared->Reset();
    std::lock_guard guard(Mutex);
    // A second copy of a text that is already idle is dropped, keeping the earlier one.
    if (Closed || Idle.contains(prepared->Text()))
        return;
    prepared->LastUse = ++UseClock;
    TPreparedText* kept = prepared.release();
    Idle.insert(kept->Text(), kept);
    // Each Give adds at most one text, so one eviction brings the hash back to capacity.
    if (Idle.size() > Capacity)
        EvictOldest();
}

void TStatementCache::EvictOldest()
{
    auto oldest = Idle.begin();
    for (auto it = Idle.begin(); it != Idle.end(); ++it) {
        if (it.value()->LastUse < oldest.value()->LastUse)
            oldest = it;
    }
    delete oldest.value();
    Idle.erase(oldest);
}

void TStatementCache::Close()
{
    std::lock_guard guard(Mutex);
    Closed = true;
    qDeleteAll(Idle);
    Idle.clear();
}
