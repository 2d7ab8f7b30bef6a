#pragma once
// The small wait window shown during long work (the station catalogue import, opening a
// book): caption, message and an optional progress bar; always on top, centred, without a
// frame; dragging its caption moves it. The work runs on a worker thread while the window
// is open as a modal dialog, so the interface keeps painting without any event pumping.
// UI thread.
#include <QDialog>

class QLabel;
class QProgressBar;

class TFrmSplash : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSplash(QWidget* owner = nullptr);

    // The bar shows only when maximum > 0.
    void SetProgressMax(int maximum);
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
};
