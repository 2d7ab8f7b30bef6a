/*
 * Opens notification windows through TFrmNotify with a body font read from configuration, and
 * repeats each notice to the desktop notifier when it is available. Windows are tracked with
 * QPointer, so those that closed and deleted themselves read as null. Show prunes null entries
 * before appending; CloseAll closes each live window and clears the list, and the destructor calls
 * it.
 */
#include "shell/notify/noticeboard.h"

#include "platform/desktopnotifier.h"
#include "shell/notify/frmnotify.h"
#include "storage/datamanager.h"

#include <QFont>

// The desktop notifier is created with the board and owned by it.
TNoticeBoard::TNoticeBoard(TDataManager& db) : Db(db), Desktop(std::make_unique<TDesktopNotifier>())
{
}

TNoticeBoard::~TNoticeBoard()
{
    CloseAll();
}

TFrmNotify* TNoticeBoard::Show(const QString& caption, const QString& address, const QString& bodyHtml,
                               const QString& summary)
{
    // The font name comes from configuration, with Arial as the default; the size is always 12
    // points.
    const QFont bodyFont(Db.GetConfigStr(QStringLiteral("desc_body_font_name"), QStringLiteral("Arial")), 12);
    TFrmNotify* window = TFrmNotify::ShowNotification(caption, address, bodyHtml, bodyFont);
    // Closed windows leave null pointers; pruning them keeps the list from growing with each
    // notice.
    Windows.removeAll(nullptr);
    Windows.append(window);
    if (Desktop->IsAvailable())
        Desktop->Notify(caption, summary);
    return window;
}

QList<TFrmNotify*> TNoticeBoard::OpenWindows() const
{
    QList<TFrmNotify*> open;
    for (const QPointer<TFrmNotify>& window : Windows)
        if (window)
            open.append(window.data());
    return open;
}

void TNoticeBoard::CloseAll()
{
    // close only starts each window's self-deletion; the list is cleared regardless.
    for (const QPointer<TFrmNotify>& window : Windows)
        if (window)
            window->close();
    Windows.clear();
}

QString TNoticeBoard::TitleFont() const
{
    return Db.GetConfigStr(QStringLiteral("desc_title_font_name"), QStringLiteral("Times New Roman"));
}
