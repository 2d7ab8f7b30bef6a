#include "shell/feeds/feednotices.h"

#include "items/ploxarssarticle.h"
#include "items/ploxarsschannel.h"
#include "platform/desktopnotifier.h"
#include "shell/description/pagebuilders.h"
#include "shell/notify/frmnotify.h"
#include "storage/datamanager.h"

#include <QFont>

TFeedNotices::TFeedNotices(TDataManager& db, QString resourcesFolder)
    : Db(db), ResourcesFolder(std::move(resourcesFolder)), Desktop(std::make_unique<TDesktopNotifier>())
{
}

TFeedNotices::~TFeedNotices()
{
    CloseAll();
}

void TFeedNotices::Show(const QList<TKeywordNotice>& notices)
{
    if (notices.isEmpty())
        return;
    TPageStyle style;
    style.ResourcesFolder = ResourcesFolder;
    style.TitleFont =
        Db.GetConfigStr(QStringLiteral("desc_title_font_name"), QStringLiteral("Times New Roman"));
    const QFont bodyFont(Db.GetConfigStr(QStringLiteral("desc_body_font_name"), QStringLiteral("Arial")), 12);
    const bool desktop = Desktop->IsAvailable();
    for (const TKeywordNotice& notice : notices) {
        const TPloxaRSSChannel* channel = notice.Article->Channel();
        const QString body =
            BuildArticlePage(*notice.Article, style, false, channel ? channel->Name : QString());
        Windows.append(TFrmNotify::ShowNotification(notice.Caption, notice.Address, body, bodyFont));
        if (desktop)
            Desktop->Notify(notice.Caption, notice.Summary);
    }
    Windows.removeAll(nullptr);
}

QList<TFrmNotify*> TFeedNotices::OpenWindows() const
{
    QList<TFrmNotify*> open;
    for (const QPointer<TFrmNotify>& window : Windows)
        if (window)
            open.append(window.data());
    return open;
}

void TFeedNotices::CloseAll()
{
    for (const QPointer<TFrmNotify>& window : Windows)
        if (window)
            window->close();
    Windows.clear();
}
