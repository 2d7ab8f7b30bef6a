/*
 * Draws the spectrum box. Draw gets the new bar and peak heights from the TSpectrum, Render paints
 * them into the back buffer, and paintEvent copies that buffer to the screen. The buffer is
 * resized on the first frame after a size change, and Reset blanks it.
 */
#include "shell/player/visualbox.h"

#include <QPainter>

namespace {
// The bars start one pixel inside the box.
constexpr int Inset = 1;
constexpr int SmallestDrawn = 10;
} // namespace

TVisualBox::TVisualBox(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PBVisualBox"));
    // Opaque painting holds because paintEvent covers the whole widget, either from the buffer or
    // with the window colour.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(24, 24, 24));
    setPalette(colours);
}

void TVisualBox::SetTarget()
{
    Buffer = QImage(size(), QImage::Format_RGB32);
    // The bars get the inner size; e.g. the panel's 102×26 box gives 100×24.
    Bars.SetBox(width() - 2 * Inset, height() - 2 * Inset);
}

void TVisualBox::Draw(const Sound::TFftData& magnitudes)
{
    if (width() <= SmallestDrawn || height() <= SmallestDrawn)
        return;
    if (Buffer.size() != size())
        SetTarget();
    // Update's result says whether there is sound; without sound only the background is painted.
    Render(Bars.Update(magnitudes));
    update();
}

void TVisualBox::Reset()
{
    Bars.Reset();
    // Before the first frame there is no buffer to blank.
    if (!Buffer.isNull())
        Render(false);
    update();
}

void TVisualBox::Render(bool hasSound)
{
    QPainter painter(&Buffer);
    painter.fillRect(Buffer.rect(), palette().color(QPalette::Window));
    if (!hasSound)
        return;
    const int bottom = Inset + Bars.BoxHeight();
    const int barWidth = Bars.BarWidth();
    for (int i = 0; i < Bars.Bands(); ++i) {
        const int x = Inset + i * (barWidth + 1);
        if (DrawPeaks) {
            painter.setPen(PeakColor);
            painter.drawLine(x, bottom - Bars.Peak(i), x + barWidth, bottom - Bars.Peak(i));
        }
        painter.fillRect(QRect(QPoint(x, bottom - Bars.Bar(i)), QPoint(x + barWidth, bottom)), BarColor);
    }
}

void TVisualBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    Q_EMIT DoubleClicked();
}

void TVisualBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A buffer of another size, as after a resize and before the next Draw, is not shown; the
    // background fills the box instead.
    if (Buffer.size() == size())
        painter.drawImage(0, 0, Buffer);
    else
        painter.fillRect(rect(), palette().color(QPalette::Window));
}
