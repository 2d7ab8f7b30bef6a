/*
 * Runs an operation over the selected rows of a list, all inside one optional database
 * transaction. Rows are walked in ascending order, and the walk stops at the first non-null
 * answer, which is returned.
 */
#include "shell/common/foreachselected.h"

#include "shell/common/shelllog.h"
#include "storage/datamanager.h"

#include <algorithm>

namespace {

// Commits when the walk ends, whichever way it ends.
class TCommitAtEnd
{
public:
    // With a null db, no transaction is opened and nothing is committed.
    explicit TCommitAtEnd(TDataManager* db) : Db(db)
    {
        if (Db)
            Db->BeginTransaction();
    }
    ~TCommitAtEnd()
    {
        if (!Db)
            return;
        // The exception is caught so it cannot leave the destructor, which would terminate the
        // program, above all while another exception is unwinding.
        try {
            Db->Commit();
        } catch (const std::exception& error) {
            // A commit that fails leaves the database as SQLite rolled it back; nothing to add.
            qCWarning(lcShell) << "commit after a selection failed:" << error.what();
        }
    }
    TCommitAtEnd(const TCommitAtEnd&) = delete;
    TCommitAtEnd& operator=(const TCommitAtEnd&) = delete;

private:
    TDataManager* Db;
};

} // namespace

TPloxaCustomItem* ForEachSelected(const TListSelection& selection, TDataManager* db,
                                  const std::function<TPloxaCustomItem*(TPloxaCustomItem*)>& operation)
{
    // Returns before any transaction opens.
    if (selection.ValidRows <= 0 || !selection.ItemAt)
        return nullptr;
    TCommitAtEnd transaction(db);
    QList<int> rows = selection.SelectedRows;
    // Rows are sorted and duplicates dropped. Example: {5, 2, 5} becomes {2, 5}.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // With one row or none, the current row wins. Examples: rows {} and CurrentRow 3 gives 3; rows
    // {4} and CurrentRow -1 gives 4; rows {4} and CurrentRow 2 gives 2.
    if (rows.size() <= 1) {
        const int row = rows.isEmpty()              ? selection.CurrentRow
                        : selection.CurrentRow >= 0 ? selection.CurrentRow
                                                    : rows.first();
        if (row < 0 || row >= selection.ValidRows)
            return nullptr;
        TPloxaCustomItem* item = selection.ItemAt(row);
        return item ? operation(item) : nullptr;
    }
    // Out-of-range rows and rows with no item are skipped, not treated as the end.
    for (int row : rows) {
        if (row < 0 || row >= selection.ValidRows)
            continue;
        TPloxaCustomItem* item = selection.ItemAt(row);
        if (!item)
            continue;
        // Later rows are not visited. The transaction still commits the work already done.
        if (TPloxaCustomItem* answer = operation(item))
            return answer;
    }
    return nullptr;
}
