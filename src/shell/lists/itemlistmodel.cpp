/*
 * Holds the rows as raw item pointers and serves each row's display name and pointer to the views.
 * SetRows resets the whole model, while ClearRow nulls one slot in place, so the row count stays
 * the same and data returns nothing for that row.
 */
#include "shell/lists/itemlistmodel.h"

#include "items/ploxacustomitem.h"

TItemListModel::TItemListModel(QObject* parent) : QAbstractListModel(parent)
{
}

void TItemListModel::SetRows(const QList<TPloxaCustomItem*>& items)
{
    beginResetModel();
    Rows = items;
    // SetRows dereferences every entry, so the list passed in must hold no null pointers;
    // afterwards each item knows its row through RowIndex without a search.
    for (int row = 0; row < Rows.size(); ++row)
        Rows[row]->RowIndex = row;
    endResetModel();
}

void TItemListModel::Clear()
{
    SetRows({});
}

TPloxaCustomItem* TItemListModel::ItemAt(int row) const
{
    return row >= 0 && row < Rows.size() ? Rows[row] : nullptr;
}

int TItemListModel::RowOf(const TPloxaCustomItem* item) const
{
    return item ? int(Rows.indexOf(const_cast<TPloxaCustomItem*>(item))) : -1;
}

void TItemListModel::ClearRow(const TPloxaCustomItem* item)
{
    const int row = RowOf(item);
    if (row < 0)
        return;
    Rows[row] = nullptr;
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at);
}

void TItemListModel::RepaintAll()
{
    if (!Rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(Rows.size()) - 1));
}

int TItemListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(Rows.size());
}

QVariant TItemListModel::data(const QModelIndex& index, int role) const
{
    TPloxaCustomItem* item = ItemAt(index.row());
    if (!item)
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return item->GetDisplayName();
    // ItemRole carries the item pointer itself as a void*, so a caller holding the index can reach
    // the item's fields.
    if (role == ItemRole)
        return QVariant::fromValue(static_cast<void*>(item));
    return QVariant();
}
