#pragma once
// Resizing a window without a system frame: a thin border around the window's contents acts
// as the resize grip; the window manager does the resizing. Install on the top-level widget,
// whose layout leaves Border pixels free at the edges. UI thread.
#include <QObject>

class QWidget;

class TFrameResizer : public QObject
{
    Q_OBJECT
public:
    static constexpr int Border = 4;

    explicit TFrameResizer(QWidget* window);

    // The edges under a point of the window (none in the middle or while maximised).
    static Qt::Edges EdgesAt(const QSize& size, const QPoint& position, int border = Border);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* Window;
};
