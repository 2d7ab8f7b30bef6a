/*
 * Deletes the selected items after a Yes. It runs DeleteItem for each row inside ForEachSelected's
 * transaction, with hooks that stop playback of the current item and drop every reference the
 * window's parts hold before the item is destroyed. The lists of the current mode are then drawn
 * again. Ask, ShowError and ReleaseFromFeatures are set by the owner after construction; an unset
 * Ask counts as No, and an unset ShowError hides failures.
 */
#include "shell/common/itemdeleter.h"

#include "shell/common/backgroundworkers.h"
#include "shell/common/foreachselected.h"
#include "shell/common/itemdeletion.h"
#include "shell/common/loaderbridge.h"
#include "shell/common/pendingnotification.h"
#include "shell/common/playercontrol.h"
#include "shell/lists/itemlistmodel.h"
#include "shell/lists/navigator.h"
#include "util/translate.h"

TItemDeleter::TItemDeleter(TDataManager& db, TNavigator& nav, TLoaderBridge& loaders,
                           TBackgroundWorkers& workers, TPlayerControl& player,
                           TPendingNotification& notification)
    : Db(db), Nav(nav), Loaders(loaders), Workers(workers), Player(player), Notification(notification)
{
}

bool TItemDeleter::DeleteSelection(const QString& question, const TListSelection& selection)
{
    if (!Ask || !Ask(Translate(question)))
        return false;
    TDeletionHooks hooks;
    hooks.StopIfPlaying = [this](TPloxaCustomItem* item) {
        if (Player.CurrentItem() == item)
            Player.StopPlayback();
    };
    hooks.Release = [this](TPloxaCustomItem* item) { Release(item); };
    // A failure stops the remaining items, but those already handled are destroyed, so the error
    // is shown and the lists are still redrawn below.
    try {
        ForEachSelected(selection, &Db, [&](TPloxaCustomItem* item) {
            DeleteItem(Db, item, hooks);
            // Returning null keeps ForEachSelected going on to the next row.
            return nullptr;
        });
    } catch (const std::exception& error) {
        if (ShowError)
            ShowError(QString::fromUtf8(error.what()));
    }
    RenderAfterDeletion();
    return true;
}

void TItemDeleter::Release(TPloxaCustomItem* item)
{
    Nav.ClearRowsOf(item);
    Loaders.Forget(item);
    Notification.Forget(item);
    // Returns once the player thread no longer touches the item.
    Player.ReleaseItem(item);
    if (ReleaseFromFeatures)
        ReleaseFromFeatures(item);
    // The item may sit in any of the six download queues, so each manager is asked to cancel it.
    for (TDownloadManager* manager :
         {Workers.FeedRefreshDownloadManager.get(), Workers.FeedFetchDownloadManager.get(),
          Workers.EnclosureDownloadManager.get(), Workers.BookDownloadManager.get(),
          Workers.SiteDownloadManager.get(), Workers.IconDownloadManager.get()})
        manager->Cancel(item, true);
}

void TItemDeleter::RenderAfterDeletion()
{
    switch (Nav.WorkMode()) {
    case EWorkMode::Radio:
    case EWorkMode::TV:
        Nav.RepaintCategories();
        Nav.RenderItems();
        // An active item filter that leaves no rows after the deletion is reset, so the list does
        // not stay empty.
        if (Nav.ItemModel()->ValidRows() == 0 && Nav.ItemFilterActive())
            Nav.ResetItemFilter();
        break;
    case EWorkMode::Favorites:
        Nav.RenderItems();
        break;
    default:
        Nav.RenderCategories(-1);
        break;
    }
}
