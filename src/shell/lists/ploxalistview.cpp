/*
 * Subclasses QListView so that keys and clicks in a list become signals the window acts on instead
 * of default behaviour. Ctrl+A, Enter, Space, Backspace and printable characters are turned into
 * signals, and left clicks and double clicks report their row. SetCurrentRow raises the
 * Programmatic flag around its own change, so currentChanged reports only user-made current-row
 * changes. The list also takes focus when the mouse enters it and scrolls the wheel one row per
 * notch.
 */
#include "shell/lists/ploxalistview.h"

#include "shell/lists/itemlistmodel.h"

#include <QKeyEvent>
#include <QScrollBar>

TPloxaListView::TPloxaListView(QWidget* parent) : QListView(parent)
{
    // Extended selection lets Shift and Ctrl build the multi-row selections that SelectedRows
    // reports.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    // Batched layout lays rows out in groups of 200, so a long list does not block the window
    // while it is laid out.
    setLayoutMode(QListView::Batched);
    setBatchSize(200);
}

TItemListModel* TPloxaListView::ItemModel() const
{
    // The cast does not check the model type; with no model set, the result is null.
    return static_cast<TItemListModel*>(model());
}

QList<int> TPloxaListView::SelectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    const QModelIndexList indexes = selectionModel()->selectedRows();
    for (const QModelIndex& index : indexes)
        rows.append(index.row());
    // The selection model lists rows in the order their ranges were selected, so sorting gives the
    // promised top-to-bottom order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TPloxaListView::CurrentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void TPloxaListView::SetCurrentRow(int row)
{
    // Out-of-range rows and a view without a model are ignored silently; for example, row 5 of a
    // 5-row list does nothing.
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    Programmatic = true;
    const QModelIndex index = model()->index(row, 0);
    // ClearAndSelect drops the rest of the selection, leaving this row as the only selected one.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
    Programmatic = false;
}

void TPloxaListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QListView::currentChanged(current, previous);
    // When the current index becomes invalid, -1 is reported.
    if (!Programmatic)
        Q_EMIT CurrentRowChanged(current.isValid() ? current.row() : -1);
}

void TPloxaListView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (ctrl && key == Qt::Key_A) {
        selectAll();
        Q_EMIT SelectAllPressed();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Q_EMIT RowActivated();
        return;
    }
    if (key == Qt::Key_Space) {
        Q_EMIT SpacePressed();
        return;
    }
    if (key == Qt::Key_Backspace) {
        Q_EMIT BackspacePressed();
        return;
    }
    // Only a character above space typed without Ctrl counts as filter text; arrows, paging and
    // other keys fall through to normal navigation.
    const QString text = event->text();
    if (!ctrl && !text.isEmpty() && text.at(0).unicode() > 32 && text.at(0).unicode() != 255 &&
        text.at(0).isPrint()) {
        Q_EMIT TypedText(text);
        return;
    }
    QListView::keyPressEvent(event);
}

void TPloxaListView::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        Q_EMIT RowClicked(index.row(), event->position().toPoint(), visualRect(index));
}

void TPloxaListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        Q_EMIT RowActivated();
}

void TPloxaListView::enterEvent(QEnterEvent* event)
{
    QListView::enterEvent(event);
    // The list under the mouse takes the focus, so the wheel and keys act on it.
    if (isEnabled() && window()->isActiveWindow())
        setFocus(Qt::MouseFocusReason);
}

void TPloxaListView::wheelEvent(QWheelEvent* event)
{
    // A standard notch is 120 units, so touchpad deltas below a full notch give 0 and keep the
    // default smooth scrolling; a delta of 240 is two notches.
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0) {
        QListView::wheelEvent(event);
        return;
    }
    // One row per notch.
    const int step = sizeHintForRow(0) > 0 ? sizeHintForRow(0) : 20;
    verticalScrollBar()->setValue(verticalScrollBar()->value() - notches * step);
    event->accept();
}
