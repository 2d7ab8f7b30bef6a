#include "shell/feeds/feedscontroller.h"

#include "items/ploxamediaitem.h"
#include "shell/common/backgroundworkers.h"
#include "shell/common/itemdeleter.h"
#include "shell/common/loaderbridge.h"
#include "shell/common/shellactions.h"
#include "shell/common/shellcontext.h"
#include "shell/lists/navigator.h"

#include <QDesktopServices>
#include <QUrl>

TFeedsController::TFeedsController(const TShellContext& context, QObject* parent)
    : TShellFeature(parent), Ctx(context)
{
    connect(&Ctx.Nav, &TNavigator::ChannelLoadWanted, this, [this](TPloxaCustomItem* channel, int mode) {
        Ctx.Loaders.Enqueue(*Ctx.Workers.FeedLoader, channel, mode);
    });
    // A double click on a channel opens its site.
    connect(&Ctx.Nav, &TNavigator::CategoryActivated, this, [this](TPloxaCustomItem* category) {
        if (Ctx.Nav.WorkMode() != EWorkMode::Feeds || category->Kind() != EItemKind::RSSChannel)
            return;
        const QString url =
            category->Url.isEmpty() ? static_cast<TPloxaMediaItem*>(category)->MediaUrl : category->Url;
        if (!url.isEmpty())
            QDesktopServices::openUrl(QUrl(url));
    });
}

void TFeedsController::RegisterCommands(TShellActions& actions)
{
    actions.SetHandler(ECommand::ActDeleteRSS, [this] { ActDeleteRSSExecute(); });
}

void TFeedsController::ActDeleteRSSExecute()
{
    if (Ctx.Deleter.DeleteSelection(QStringLiteral("Are you sure you want to remove selected channels?"),
                                    Ctx.Nav.CategorySelection()))
        Ctx.UpdateActions();
}
