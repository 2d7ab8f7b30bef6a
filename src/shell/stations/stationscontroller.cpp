/*
 * Binds the add, edit and delete station commands and the start-up catalogue import to the
 * navigator, the database and the station windows. Add and edit run the window modally with the
 * navigator lists disabled, then file the saved station under its category and select it. The
 * navigator's filter changes are written to the config as they happen.
 */
#include "shell/stations/stationscontroller.h"

#include "items/ploxaobjects.h"
#include "items/ploxaradiostation.h"
#include "shell/common/itemdeleter.h"
#include "shell/common/shellactions.h"
#include "shell/common/shellcontext.h"
#include "shell/lists/itemlistmodel.h"
#include "shell/lists/navigator.h"
#include "shell/stations/frmaddeditstation.h"
#include "shell/stations/stationcatalogue.h"
#include "shell/stations/stationform.h"
#include "storage/datamanager.h"
#include "util/translate.h"

#include <optional>

TStationsController::TStationsController(const TShellContext& context, QObject* parent)
    : TShellFeature(parent), Ctx(context)
{
    // Each filter change is written to the config at once, with country and language under
    // separate keys.
    connect(&Ctx.Nav, &TNavigator::StationFilterChanged, this, [this](int countryId, int languageId) {
        Ctx.Db.SetConfigInt(QStringLiteral("radio_country"), countryId);
        Ctx.Db.SetConfigInt(QStringLiteral("radio_language"), languageId);
    });
}

void TStationsController::RegisterCommands(TShellActions& actions)
{
    actions.SetHandler(ECommand::ActAddRadio, [this] { ActAddStationExecute(true); });
    actions.SetHandler(ECommand::ActAddTV, [this] { ActAddStationExecute(false); });
    actions.SetHandler(ECommand::ActEditRadio, [this] { ActEditStationExecute(true); });
    actions.SetHandler(ECommand::ActEditTV, [this] { ActEditStationExecute(false); });
    // Both delete commands share one handler, which works on the current item selection.
    actions.SetHandler(ECommand::ActDeleteRadio, [this] { ActDeleteStationExecute(); });
    actions.SetHandler(ECommand::ActDeleteTV, [this] { ActDeleteStationExecute(); });
}

void TStationsController::ImportCatalogue()
{
    // The import result is dropped here.
    ImportStationCatalogues(Ctx.Db, &Ctx.Window);
}

void TStationsController::ActAddStationExecute(bool radio)
{
    TNavigator& nav = Ctx.Nav;
    TPloxaCustomItem* category = nav.SelectedCategory();
    TFrmAddEditStation window(radio, Ctx.Db, &Ctx.Window);
    // A filter value of -1 gives no preset: -1 gives an empty optional, and 5 gives 5. A category
    // is preset only from a selected category with a positive id.
    const auto chosen = [](int id) { return id == -1 ? std::optional<int>() : std::optional<int>(id); };
    window.PresetNew(category && category->Id > 0 ? std::optional<int>(category->Id) : std::nullopt,
                     chosen(nav.CountryFilter()), chosen(nav.LanguageFilter()));
    // The lists stay disabled while the window runs and are enabled again whatever the result.
    nav.SetListsEnabled(false);
    const int result = window.exec();
    nav.SetListsEnabled(true);
    // A cancel, or an accept without a new id, leaves the lists as they are.
    if (result != QDialog::Accepted || window.NewStationId() == 0)
        return;
    TPloxaStreamedItem* station = LoadNewStation(Ctx.Db, radio, window.NewStationId());
    if (!station)
        return;
    TPloxaItemsList& categories = radio ? ItemRegistry->RadioCategoryList : ItemRegistry->TVCategoryList;
    // The station's category is selected with the station as its remembered child. The items are
    // rendered before the station's row is looked up, so the row refers to the new item list.
    if (TPloxaCustomItem* home = categories.FindById(station->CategoryId)) {
        home->LastSelectedChildId = station->Id;
        nav.SelectCategoryRow(nav.CategoryModel()->RowOf(home));
        nav.RenderItems();
    }
    nav.SelectItemRow(nav.ItemModel()->RowOf(station));
}

void TStationsController::ActEditStationExecute(bool radio)
{
    TNavigator& nav = Ctx.Nav;
    TPloxaCustomItem* item = nav.SelectedItem();
    // Only a selected station of the window's kind is edited; any other selection does nothing.
    if (!item || item->Kind() != (radio ? EItemKind::RadioStation : EItemKind::TVStation))
        return;
    auto* station = static_cast<TPloxaStreamedItem*>(item);
    // This is read before the window runs because its Save writes the new category into this same
    // station.
    const int oldCategory = station->CategoryId;
    TFrmAddEditStation window(radio, Ctx.Db, &Ctx.Window);
    window.EditStation(station);
    nav.SetListsEnabled(false);
    const int result = window.exec();
    nav.SetListsEnabled(true);
    if (result != QDialog::Accepted)
        return;
    TPloxaItemsList& categories = radio ? ItemRegistry->RadioCategoryList : ItemRegistry->TVCategoryList;
    RefileStation(categories, *station, oldCategory);
    if (TPloxaCustomItem* home = categories.FindById(station->CategoryId)) {
        home->LastSelectedChildId = station->Id;
        // Rows are selected again only when the navigator shows this station kind; in the other
        // mode only the remembered child changes.
        if (nav.WorkMode() == (radio ? EWorkMode::Radio : EWorkMode::TV)) {
            nav.SelectCategoryRow(nav.CategoryModel()->RowOf(home));
            nav.RenderItems();
            nav.SelectItemRow(nav.ItemModel()->RowOf(station));
        }
    }
    // Repainting happens on every accepted edit, since a shown name or category may have changed.
    nav.RepaintCategories();
    nav.RepaintItems();
    Ctx.UpdateActions();
}

void TStationsController::ActDeleteStationExecute()
{
    // The actions are refreshed only when DeleteSelection returns true.
    if (Ctx.Deleter.DeleteSelection(
            QStringLiteral(UI_TEXT("Are you sure you want to remove selected stations?")),
            Ctx.Nav.ItemSelection()))
        Ctx.UpdateActions();
}
