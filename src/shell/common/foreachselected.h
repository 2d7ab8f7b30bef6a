#pragma once
// Applies one operation to the selected rows of a list. Operations that change data run in
// one transaction that is committed at the end even when an item was skipped or the
// operation failed half-way (what was done before the failure stays done). Question
// operations stop at the first item for which they return an item.
//
// UI thread. Rows whose item was destroyed meanwhile read as null and are skipped.
#include <QList>

#include <functional>

class TDataManager;
class TPloxaCustomItem;

struct TListSelection
{
    int ValidRows = 0; // rows that hold an item (a list may show one empty row)
    int CurrentRow = -1;
    QList<int> SelectedRows; // any order; sorted top to bottom before use
    std::function<TPloxaCustomItem*(int row)> ItemAt;
};

// operation: returns an item to stop (questions) or null to go on.
// db: the transaction's database for data-changing operations, null for questions.
TPloxaCustomItem* ForEachSelected(const TListSelection& selection, TDataManager* db,
                                  const std::function<TPloxaCustomItem*(TPloxaCustomItem*)>& operation);
