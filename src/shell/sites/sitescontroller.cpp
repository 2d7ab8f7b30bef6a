/*
 * Coordinates watched sites. It owns the TSiteCheck engine and the TNoticeBoard, routes the
 * checker's AnnounceChange and Checked callbacks back into this controller, and registers the four
 * site commands. Add and edit run the modal dialog with the lists disabled, then check the
 * affected site at once. Announced changes become notification windows built from the site's page.
 * Finished checks report errors only for checks the user asked for, and they refresh the
 * description when the checked site is selected.
 */
#include "shell/sites/sitescontroller.h"

#include "items/itemkind.h"
#include "items/ploxafavoritecategory.h"
#include "items/ploxaobjects.h"
#include "items/ploxasite.h"
#include "shell/common/backgroundworkers.h"
#include "shell/common/folderlayout.h"
#include "shell/common/itemdeleter.h"
#include "shell/common/shellactions.h"
#include "shell/common/shellcontext.h"
#include "shell/description/pagebuilders.h"
#include "shell/lists/itemlistmodel.h"
#include "shell/lists/navigator.h"
#include "shell/notify/noticeboard.h"
#include "shell/sites/frmaddeditsite.h"
#include "sites/sitecheck.h"
#include "util/translate.h"

// Ctx is kept as a reference, so the context must outlive the controller. SiteCheck is built
// before Board, in declaration order.
TSitesController::TSitesController(const TShellContext& context, QObject* parent)
    : TShellFeature(parent), Ctx(context),
      SiteCheck(
          std::make_unique<TSiteCheck>(context.Db, RequireRegistry(), *context.Workers.SiteDownloadManager)),
      Board(std::make_unique<TNoticeBoard>(context.Db))
{
    // Both callbacks capture this. They are stored in SiteCheck, which this object owns and
    // destroys with itself.
    SiteCheck->AnnounceChange = [this](TPloxaSite* site, const QString& caption) {
        AnnounceChange(site, caption);
    };
    SiteCheck->Checked = [this](const TSiteCheckResult& result) { OnChecked(result); };
}

// Defined out of line so that the unique_ptr members are destroyed where TSiteCheck and
// TNoticeBoard are complete types, through the includes above.
TSitesController::~TSitesController() = default;

void TSitesController::RegisterCommands(TShellActions& actions)
{
    actions.SetHandler(ECommand::ActAddSite, [this] { ActAddSiteExecute(); });
    actions.SetHandler(ECommand::ActEditSite, [this] { ActEditSiteExecute(); });
    actions.SetHandler(ECommand::ActRefreshSites, [this] { ActRefreshSitesExecute(); });
    actions.SetHandler(ECommand::ActDeleteSite, [this] { ActDeleteSiteExecute(); });
}

void TSitesController::Shutdown()
{
    Board->CloseAll();
}

void TSitesController::RefreshAllSites()
{
    // The timer path passes true and no site, whereas user commands pass false and a single site.
    SiteCheck->RefreshSites(true);
}

TPloxaSite* TSitesController::SelectedSite() const
{
    TPloxaCustomItem* item = Ctx.Nav.SelectedItem();
    // The kind is checked before the static_cast. Other kinds, or no selection, give null, and the
    // commands then do nothing.
    return item && item->Kind() == EItemKind::Site ? static_cast<TPloxaSite*>(item) : nullptr;
}

void TSitesController::ActAddSiteExecute()
{
    TFrmAddEditSite dialog(Ctx.Db, nullptr, &Ctx.Window);
    // The lists are disabled while the modal dialog runs and re-enabled whatever its result.
    Ctx.Nav.SetListsEnabled(false);
    const bool saved = dialog.exec() == QDialog::Accepted;
    Ctx.Nav.SetListsEnabled(true);
    if (!saved)
        return;
    // If the stored site cannot be loaded, the view is left unchanged.
    TPloxaSite* site = SiteCheck->LoadSite(dialog.SiteId());
    if (!site)
        return;
    // Checked at once rather than at the next tick of the half-hourly timer: the user wants to
    // see the site's title and description now.
    SiteCheck->RefreshSites(false, site);
    // The view switches to the Sites category and re-renders before the search, so the new site's
    // row exists. Rows are then compared by pointer, and each matching row is selected.
    Ctx.Nav.ChangeWorkMode(EWorkMode::Favorites, FavoriteCategory::Sites);
    Ctx.Nav.RenderCategories(FavoriteCategory::Sites);
    Ctx.Nav.RenderItems();
    for (int row = 0; row < Ctx.Nav.ItemModel()->ValidRows(); ++row)
        if (Ctx.Nav.ItemModel()->ItemAt(row) == site)
            Ctx.Nav.SelectItemRow(row);
    Ctx.UpdateActions();
}

void TSitesController::ActEditSiteExecute()
{
    TPloxaSite* site = SelectedSite();
    if (!site)
        return;
    TFrmAddEditSite dialog(Ctx.Db, site, &Ctx.Window);
    Ctx.Nav.SetListsEnabled(false);
    const bool saved = dialog.exec() == QDialog::Accepted;
    Ctx.Nav.SetListsEnabled(true);
    if (!saved)
        return;
    // Repainting shows the edited name at once, and the re-check picks up a changed address.
    Ctx.Nav.RepaintItems();
    SiteCheck->RefreshSites(false, site);
}

void TSitesController::ActRefreshSitesExecute()
{
    if (TPloxaSite* site = SelectedSite()) {
        // Recording the id makes OnChecked show this check's error in the status bar. Timer checks
        // are never recorded, so their errors stay silent.
        AskedFor.insert(site->Id);
        SiteCheck->RefreshSites(false, site);
    }
}

void TSitesController::ActDeleteSiteExecute()
{
    // Actions are refreshed only when the deleter reports that something was removed.
    if (Ctx.Deleter.DeleteSelection(
            QStringLiteral(UI_TEXT("Are you sure you want to remove selected sites?")),
            Ctx.Nav.ItemSelection()))
        Ctx.UpdateActions();
}

void TSitesController::AnnounceChange(TPloxaSite* site, const QString& caption)
{
    TPageStyle style;
    style.ResourcesFolder = Ctx.Folders.ResourcesFolder;
    style.TitleFont = Board->TitleFont();
    // Falls back to the user-given name when the page supplied no title. The last argument puts
    // the title and the url on separate lines.
    const QString title = site->MetaTitle.isEmpty() ? site->Name : site->MetaTitle;
    Board->Show(caption, site->Url, BuildSitePage(*site, style, false),
                title + QLatin1Char('\n') + site->Url);
}

void TSitesController::OnChecked(const TSiteCheckResult& result)
{
    // remove() is true only if the id was recorded, so each request reports at most one error and
    // its entry is consumed by the first result.
    if (AskedFor.remove(result.SiteId) && !result.Error.isEmpty() && result.Site)
        Ctx.ShowStatus(result.Site->Name + QStringLiteral(": ") + result.Error);
    if (!result.Site || Ctx.Nav.SelectedItem() != result.Site)
        return;
    // Selecting the row again renders its description page with what the check learnt.
    const int row = Ctx.Nav.ItemSelection().CurrentRow;
    // With no current row, the list is repainted instead of reselected.
    if (row >= 0)
        Ctx.Nav.SelectItemRow(row);
    else
        Ctx.Nav.RepaintItems();
}
