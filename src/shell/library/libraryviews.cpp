#include "shell/library/libraryviews.h"

#include "items/ploxacustomitem.h"
#include "shell/common/shellactions.h"
#include "shell/common/shellcontext.h"
#include "shell/lists/navigator.h"
#include "storage/datamanager.h"

#include <QAction>

#include <utility>

namespace {
constexpr std::pair<ECommand, ELibraryView> ViewCommands[] = {
    {ECommand::ActMediaLibraryModeTree, ELibraryView::Tree},
    {ECommand::ActMediaLibraryModeArtist, ELibraryView::Artists},
    {ECommand::ActMediaLibraryModeYear, ELibraryView::Years},
    {ECommand::ActMediaLibraryModeGenre, ELibraryView::Genres},
    {ECommand::ActMediaLibraryModePlayList, ELibraryView::Playlists},
};
} // namespace

TLibraryViews::TLibraryViews(const TShellContext& context, QObject* parent) : QObject(parent), Ctx(context) {}

void TLibraryViews::RegisterCommands(TShellActions& actions)
{
    for (const auto& [command, view] : ViewCommands)
        actions.SetHandler(command, [this, view = view] { ViewCommand(view); });
}

ELibraryView TLibraryViews::View() const
{
    return Ctx.Nav.State().LibraryView();
}

bool TLibraryViews::SetMediaFoldersMode(ELibraryView view)
{
    if (view == View())
        return false;
    const bool shown = Ctx.Nav.WorkMode() == EWorkMode::Library;
    if (shown)
        if (const TPloxaCustomItem* category = Ctx.Nav.SelectedCategory())
            LastCategory[size_t(View())] = category->Id;
    Ctx.Nav.State().SetLibraryView(view);
    Ctx.Db.SetConfigInt(QStringLiteral("media_folders_mode"), int(view));
    if (shown)
        Ctx.Nav.RenderCategories(LastCategory[size_t(view)]);
    ShowCheckMarks();
    Ctx.UpdateActions();
    return true;
}

void TLibraryViews::ShowCheckMarks()
{
    for (const auto& [command, view] : ViewCommands)
        Ctx.Actions[command]->setChecked(view == View());
}

void TLibraryViews::ViewCommand(ELibraryView view)
{
    if (SetMediaFoldersMode(view)) {
        if (Ctx.TrackUsage)
            Ctx.TrackUsage(QStringLiteral("change_media_folders_mode"), QString::number(int(view)));
    } else {
        ShowCheckMarks();
    }
}
