#pragma once
// The small wait window shown during long work (the station catalogue import, opening a
// book): caption, message and an optional progress bar; always on top, centred, without a
// frame; dragging its caption moves it. It keeps the interface alive while it is open.
// UI thread.
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

class TFrmSplash : public QWidget
{
    Q_OBJECT
public:
    // Creates, fills and shows the window, then lets pending events run.
    static TFrmSplash* ShowWaitWindow(QWidget* owner, const QString& caption, const QString& message);

    explicit TFrmSplash(QWidget* owner = nullptr);

    // The bar shows only when maximum > 0.
    void SetProgressMax(int maximum);
    // Updates the bar when the value changed, then lets pending events run.
    void SetProgress(int position);
    void SetTexts(const QString& caption, const QString& message);
    int Progress() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* LblCaption;
    QLabel* LblMessage;
    QProgressBar* Bar;
    QTimer* Pump;
};
