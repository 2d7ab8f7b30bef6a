#pragma once
// One of the two lists of the main window: keys and mouse as the program wants them. The
// view reports; the window decides. UI thread.
#include <QListView>

class TItemListModel;
class TPloxaCustomItem;

class TPloxaListView : public QListView
{
    Q_OBJECT
public:
    explicit TPloxaListView(QWidget* parent = nullptr);

    TItemListModel* ItemModel() const;
    // Row indexes of the selection, top to bottom.
    QList<int> SelectedRows() const;
    int CurrentRow() const;
    // Makes the row current (and the only selected row) without emitting RowActivated.
    void SetCurrentRow(int row);

Q_SIGNALS:
    // A printable character typed in the list goes to its filter.
    void TypedText(const QString& text);
    void BackspacePressed();
    void SpacePressed();
    void SelectAllPressed();
    // Double click or Enter.
    void RowActivated();
    // A left click, with the position inside the row rectangle.
    void RowClicked(int row, const QPoint& position, const QRect& rowRect);
    void CurrentRowChanged(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    bool Programmatic = false;
};
