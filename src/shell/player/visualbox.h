#pragma once
// TVisualBox: the player panel's spectrum box (PBVisualBox). Each frame is drawn into an
// off-screen image of the box's size and shown in one copy; bars and peak marks come from
// TSpectrum. A box 10 pixels wide or high or smaller is never drawn.
//
// UI thread.
#include "playback/spectrum.h"

#include <QColor>
#include <QImage>
#include <QWidget>

class TVisualBox : public QWidget
{
    Q_OBJECT
public:
    explicit TVisualBox(QWidget* parent = nullptr);

    QColor BarColor{203, 215, 210};
    QColor PeakColor{255, 255, 0};
    bool DrawPeaks = true;

    // Draws one frame of the lowest bands of the FFT magnitudes.
    void Draw(const Sound::TFftData& magnitudes);
    // How many of the lowest bands are drawn (20 in the panel, 50 in the spectrum window); a
    // change restarts heights and scale.
    void SetBands(int bands) { Bars.SetBands(bands); }
    // Empties the box and restarts heights and scale (playback stopped).
    void Reset();
    const TSpectrum& Spectrum() const { return Bars; }
    const QImage& BackBuffer() const { return Buffer; }

Q_SIGNALS:
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Sizes the back buffer to the box and restarts the heights.
    void SetTarget();
    void Render(bool hasSound);

    TSpectrum Bars;
    QImage Buffer;
};
