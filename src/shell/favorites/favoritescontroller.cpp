/*
 * Adds and removes favourites for the items selected in the navigator's item list, either from the
 * two commands or from a click on a row's star. Both actions apply to the whole selection, repaint
 * the lists and then refresh the commands' enabled state through the shared context.
 */
#include "shell/favorites/favoritescontroller.h"

#include "items/favorites.h"
#include "items/ploxacustomitem.h"
#include "items/ploxaobjects.h"
#include "shell/common/foreachselected.h"
#include "shell/common/shellactions.h"
#include "shell/common/shellcontext.h"
#include "shell/lists/navigator.h"

TFavoritesController::TFavoritesController(const TShellContext& context, QObject* parent)
    : TShellFeature(parent), Ctx(context)
{
    // The star picks the direction from the clicked item alone, but the chosen action then runs
    // over the whole item selection, not only that row.
    connect(&Ctx.Nav, &TNavigator::StarClicked, this, [this](TPloxaCustomItem* item) {
        if (ItemRegistry->IsFavorite(item))
            ActDeleteFromFavoritesExecute();
        else
            ActAddToFavoritesExecute();
    });
}

void TFavoritesController::RegisterCommands(TShellActions& actions)
{
    actions.SetHandler(ECommand::ActAddToFavorites, [this] { ActAddToFavoritesExecute(); });
    actions.SetHandler(ECommand::ActDeleteFromFavorites, [this] { ActDeleteFromFavoritesExecute(); });
}

void TFavoritesController::ActAddToFavoritesExecute()
{
    // Adding is offered only in the four content modes tested here; in any other mode the call
    // does nothing.
    const EWorkMode mode = Ctx.Nav.WorkMode();
    if (mode != EWorkMode::Radio && mode != EWorkMode::Feeds && mode != EWorkMode::TV &&
        mode != EWorkMode::Books)
        return;
    ForEachSelected(Ctx.Nav.ItemSelection(), &Ctx.Db, [](TPloxaCustomItem* item) {
        AddToFavorites(item);
        return nullptr;
    });
    Ctx.Nav.RepaintItems();
    Ctx.UpdateActions();
}

void TFavoritesController::ActDeleteFromFavoritesExecute()
{
    ForEachSelected(Ctx.Nav.ItemSelection(), &Ctx.Db, [](TPloxaCustomItem* item) {
        RemoveFromFavorites(item);
        return nullptr;
    });
    // In the favourites mode the removed items must leave the list, so the items are rendered
    // again rather than just repainted.
    if (Ctx.Nav.WorkMode() == EWorkMode::Favorites) {
        Ctx.Nav.RepaintCategories();
        Ctx.Nav.RenderItems();
    } else {
        Ctx.Nav.RepaintItems();
    }
    Ctx.UpdateActions();
}
