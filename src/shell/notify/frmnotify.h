#pragma once
// TFrmNotify: a content notification near the bottom-right corner of the screen (a feed
// article that matched a keyword rule, a watched site that changed). Borderless, on top, with
// its own taskbar button; a caption bar that moves the window (double click or the maximise
// button fills the work area and back), a close button, an HTML body and a resize grip.
// Any number may be open; each frees itself when closed. It stays until the user closes it.
//
// UI thread. Owned by nobody (WA_DeleteOnClose).
#include <QRect>
#include <QWidget>

#include <functional>

class QLabel;
class THtmlView;

class TFrmNotify : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ClientWidth = 512;
    static constexpr int ClientHeight = 161;
    static constexpr int MinimumClientHeight = 128;

    // Creates the window with the caption, the address it is about and the body markup (a
    // fragment, shown inside <html><body>), places it at the bottom right of the work area
    // and shows it without taking the focus.
    static TFrmNotify* ShowNotification(const QString& caption, const QString& address,
                                        const QString& bodyHtml, const QFont& bodyFont,
                                        std::function<void(const QString& link)> openLink = {});

    TFrmNotify(const QString& caption, const QString& address, const QString& bodyHtml,
               const QFont& bodyFont);

    const QString& Address() const { return KeptAddress; }
    QString Caption() const;
    THtmlView* Body() const { return View; }
    // The position at the bottom right of a work area.
    static QPoint PlaceIn(const QRect& workArea, const QSize& size);
    // Fills the work area of the window's screen, or returns to the bounds it had before.
    void ToggleMaximized();

    // Link clicks in the body (by default the system's handler for web addresses).
    std::function<void(const QString& link)> OpenLink;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect WorkArea() const;

    QString KeptAddress;
    QLabel* LblCaption = nullptr;
    THtmlView* View = nullptr;
    QRect RestoreBounds;
};
