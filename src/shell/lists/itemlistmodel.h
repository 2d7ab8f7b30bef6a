#pragma once
// The rows of one of the two lists: item references in display order. Rows never own their
// items; the window clears a row before its item is destroyed. UI thread.
#include <QAbstractListModel>
#include <QList>

class TPloxaCustomItem;

class TItemListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int ItemRole = Qt::UserRole + 1;

    explicit TItemListModel(QObject* parent = nullptr);

    // Replaces every row; each item's RowIndex becomes its row.
    void SetRows(const QList<TPloxaCustomItem*>& items);
    void Clear();
    // The item of a row, null for a cleared row or a row out of range.
    TPloxaCustomItem* ItemAt(int row) const;
    int RowOf(const TPloxaCustomItem* item) const;
    // Empties the row of an item that is about to be destroyed.
    void ClearRow(const TPloxaCustomItem* item);
    int ValidRows() const { return int(Rows.size()); }
    // Asks the view to paint every row again (the items changed, not the rows).
    void RepaintAll();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<TPloxaCustomItem*> Rows;
};
