/*
 * Drives the five view commands from one table that sets their hints, handlers and check marks.
 * SetMediaFoldersMode is the only place the view changes: it remembers the selected category of
 * the view being left, stores the new view in the navigation state and the config, and renders the
 * categories with the category remembered for the new view. ShowInLibrary uses it to choose a view
 * for a song or folder, then opens and selects the node that lists it and selects the song.
 */
#include "shell/library/libraryviews.h"

#include "items/ploxacustommediafolder.h"
#include "items/ploxamediafile.h"
#include "items/ploxamediafolder.h"
#include "items/ploxaobjects.h"
#include "shell/common/playercontrol.h"
#include "shell/common/shellactions.h"
#include "shell/common/shellcontext.h"
#include "shell/lists/itemlistmodel.h"
#include "shell/lists/navigator.h"
#include "storage/datamanager.h"
#include "util/translate.h"

#include <QAction>
#include <QToolButton>

namespace {
struct TViewCommand
{
    ECommand Command;
    ELibraryView View;
    const char* Hint;
};

// Hints are kept untranslated and translated at registration; each view appears once, so
// ShowCheckMarks checks exactly one command.
constexpr TViewCommand ViewCommands[] = {
    {ECommand::ActMediaLibraryModeTree, ELibraryView::Tree, UI_TEXT("Tree mode")},
    {ECommand::ActMediaLibraryModeArtist, ELibraryView::Artists, UI_TEXT("Artist mode")},
    {ECommand::ActMediaLibraryModeYear, ELibraryView::Years, UI_TEXT("Year mode")},
    {ECommand::ActMediaLibraryModeGenre, ELibraryView::Genres, UI_TEXT("Genres mode")},
    {ECommand::ActMediaLibraryModePlayList, ELibraryView::Playlists, UI_TEXT("Playlist mode")},
};
} // namespace

TLibraryViews::TLibraryViews(const TShellContext& context, QObject* parent) : QObject(parent), Ctx(context)
{
}

void TLibraryViews::RegisterCommands(TShellActions& actions)
{
    for (const TViewCommand& entry : ViewCommands) {
        QAction* action = actions[entry.Command];
        action->setToolTip(Translate(QString::fromLatin1(entry.Hint)));
        // The library shows many commands at once: the five switches keep to their pictures,
        // their names show as hints.
        for (QObject* shown : action->associatedObjects())
            if (auto* button = qobject_cast<QToolButton*>(shown))
                button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // The view is copied into the handler, so the handler does not refer to the table entry.
        const ELibraryView view = entry.View;
        actions.SetHandler(entry.Command, [this, view] { ViewCommand(view); });
    }
}

ELibraryView TLibraryViews::View() const
{
    return Ctx.Nav.State().LibraryView();
}

// The category is remembered, and the categories are rendered, only while library mode is shown.
// Example: in the tree with category 12 selected, switching to Artists stores 12 for the tree view
// and renders Artists with its own entry, -1 the first time.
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
    for (const TViewCommand& entry : ViewCommands)
        Ctx.Actions[entry.Command]->setChecked(entry.View == View());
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

// The row is looked up after RenderCategories, against the model it has just rebuilt.
void TLibraryViews::SelectNode(TPloxaCustomMediaFolder* node)
{
    for (TPloxaCustomMediaFolder* above = node; above; above = above->Parent)
        above->Expanded = true;
    Ctx.Nav.RenderCategories(node->Id);
    Ctx.Nav.SelectCategoryRow(Ctx.Nav.CategoryModel()->RowOf(node));
}

bool TLibraryViews::ShowInLibrary(TPloxaCustomItem* item)
{
    if (!item || !ItemRegistry)
        return false;
    if (item->Kind() == EItemKind::MediaFolder) {
        Ctx.Nav.ChangeWorkMode(EWorkMode::Library, -1);
        SetMediaFoldersMode(ELibraryView::Tree);
        SelectNode(static_cast<TPloxaMediaFolder*>(item));
        Ctx.UpdateActions();
        return true;
    }
    if (item->Kind() != EItemKind::MediaFile)
        return false;
    auto* file = static_cast<TPloxaMediaFile*>(item);
    Ctx.Nav.ChangeWorkMode(EWorkMode::Library, -1);
    TPloxaCustomItem* playlist = Ctx.Player.CurrentPlaylist();
    // A song played from a playlist is shown in the playlist view. Otherwise the view stays as it
    // is, unless it is the playlist view, which gives way to the tree.
    if (playlist)
        SetMediaFoldersMode(ELibraryView::Playlists);
    else if (View() == ELibraryView::Playlists)
        SetMediaFoldersMode(ELibraryView::Tree);
    // The deepest group that lists the song.
    const auto first = [](std::initializer_list<TPloxaCustomMediaFolder*> nodes) -> TPloxaCustomMediaFolder* {
        for (TPloxaCustomMediaFolder* node : nodes)
            if (node)
                return node;
        return nullptr;
    };
    TPloxaCustomMediaFolder* node = nullptr;
    // Decided on the view after the switch above. In the playlist view the playlist's row is
    // selected directly, without SelectNode.
    switch (View()) {
    case ELibraryView::Tree: {
        TPloxaCustomItem* folder = ItemRegistry->MediaFolderList.FindById(file->FolderId);
        node = folder ? static_cast<TPloxaCustomMediaFolder*>(folder) : nullptr;
        break;
    }
    case ELibraryView::Artists:
        node = first({file->ArtistAlbumNode, file->ArtistNode});
        break;
    case ELibraryView::Years:
        node = first({file->YearAlbumNode, file->YearArtistNode, file->YearNode});
        break;
    case ELibraryView::Genres:
        node = first({file->GenreAlbumNode, file->GenreArtistNode, file->GenreNode});
        break;
    case ELibraryView::Playlists:
        if (playlist)
            Ctx.Nav.SelectCategoryRow(Ctx.Nav.CategoryModel()->RowOf(playlist));
        break;
    }
    // With no node found, for example a folder id that is not registered, the song's row is still
    // looked up in whatever items are shown.
    if (node)
        SelectNode(node);
    Ctx.Nav.SelectItemRow(Ctx.Nav.ItemModel()->RowOf(file));
    Ctx.UpdateActions();
    return true;
}
