#pragma once
// The window's own caption bar (the main window has no system frame): icon, caption label,
// home page and settings images, minimise, maximise and close. Dragging moves the window, a
// double click toggles maximised. UI thread.
#include <QWidget>

class QLabel;
class QToolButton;

class TCaptionBar : public QWidget
{
    Q_OBJECT
public:
    explicit TCaptionBar(QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    QString Caption() const;
    // Shows the maximise or the restore picture.
    void SetMaximized(bool maximized);
    // The settings button stays hidden until something answers SettingsClicked.
    void ShowSettingsButton();
    // A feature's own button, placed before the settings button (objectName "Btn" + icon).
    QToolButton* AddFeatureButton(const QString& icon, const QString& tip);

Q_SIGNALS:
    void CloseClicked();
    void MinimizeClicked();
    void MaximizeToggled();
    void HomeClicked();
    void SettingsClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* AddButton(const QString& icon, const QString& tip, bool danger = false);

    QLabel* LblCaption;
    QToolButton* BtnMaximize;
    QToolButton* BtnSettings;
};
