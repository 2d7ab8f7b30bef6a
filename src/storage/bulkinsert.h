#pragma once
// One insert text run many times with its values bound straight from UTF-8 the caller holds:
// no QVariant or QString per value, and the text is not copied. The path for copying many rows
// out of another database (the station catalogue import).
//
// The text's statements are prepared together when the inserter is made, so a later statement
// must not need what an earlier one creates. Parameters are numbered from 1 across the whole
// text, in the order of its "?". Each Run executes every statement in order with no statement of
// another thread in between, so last_insert_rowid() in the text means its own insert.
#include <QByteArrayView>

#include <memory>
#include <vector>

struct sqlite3_stmt;
class TCustomDataManager;
class TPreparedText;

class TBulkInsert
{
public:
    TBulkInsert(TCustomDataManager& db, const QString& sql);
    ~TBulkInsert(); // gives the statements back to the manager's cache
    TBulkInsert(const TBulkInsert&) = delete;
    TBulkInsert& operator=(const TBulkInsert&) = delete;

    // The bytes are used in place: they must stay unchanged until the next Run returns. An empty
    // view binds the empty text, never NULL.
    void BindText(int index, QByteArrayView utf8);
    void BindInt(int index, qint64 value);
    // Runs the statements once with the values bound; raises EDatabaseError on a failing one
    // (those before it stay applied).
    void Run();

private:
    struct TParameter
    {
        sqlite3_stmt* Statement;
        int Index;
    };
    const TParameter& Parameter(int index) const;

    TCustomDataManager& Db;
    std::unique_ptr<TPreparedText> Prepared;
    std::vector<sqlite3_stmt*> Statements;
    std::vector<TParameter> Parameters; // [n - 1]: where parameter n of the text lives
};
