/*
 * Lets a frameless top-level window be resized from its edges. The constructor turns on mouse
 * tracking and installs the object as an event filter on the window, so moves arrive even without
 * a pressed button. eventFilter uses EdgesAt to pick a resize cursor on moves and to start a
 * system resize on a left press. Only a press that starts a resize is consumed.
 */
#include "shell/frame/frameresizer.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

TFrameResizer::TFrameResizer(QWidget* window) : QObject(window), Window(window)
{
    Window->setMouseTracking(true);
    Window->installEventFilter(this);
}

// Example: a window of 800x600 with a border of 4 gives Left|Bottom at (2,598) and no edges at
// (400,300).
Qt::Edges TFrameResizer::EdgesAt(const QSize& size, const QPoint& position, int border)
{
    Qt::Edges edges;
    if (position.x() < border)
        edges |= Qt::LeftEdge;
    if (position.x() >= size.width() - border)
        edges |= Qt::RightEdge;
    if (position.y() < border)
        edges |= Qt::TopEdge;
    if (position.y() >= size.height() - border)
        edges |= Qt::BottomEdge;
    return edges;
}

bool TFrameResizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Window || Window->isMaximized())
        return false;
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::HoverMove) {
        // HoverMove is not a QMouseEvent, so the global cursor position is mapped back into the
        // window.
        const QPoint position = Window->mapFromGlobal(QCursor::pos());
        const Qt::Edges edges = EdgesAt(Window->size(), position);
        if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
            Window->setCursor(Qt::SizeFDiagCursor);
        else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
            Window->setCursor(Qt::SizeBDiagCursor);
        else if (edges & (Qt::LeftEdge | Qt::RightEdge))
            Window->setCursor(Qt::SizeHorCursor);
        else if (edges & (Qt::TopEdge | Qt::BottomEdge))
            Window->setCursor(Qt::SizeVerCursor);
        else
            Window->unsetCursor();
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const Qt::Edges edges = EdgesAt(Window->size(), mouse->position().toPoint());
        // The result of startSystemResize is returned: true consumes the press, false lets it
        // continue to the window.
        if (mouse->button() == Qt::LeftButton && edges && Window->windowHandle())
            return Window->windowHandle()->startSystemResize(edges);
    }
    return false;
}
