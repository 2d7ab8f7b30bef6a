#include "shell/library/tageditcommand.h"

#include "items/ploxamediafile.h"
#include "shell/common/foreachselected.h"
#include "shell/common/shellactions.h"
#include "shell/common/shellcontext.h"
#include "shell/library/frmedittags.h"
#include "shell/lists/itemlistmodel.h"
#include "shell/lists/navigator.h"

#include <memory>

namespace {
TPloxaMediaFile* AsFile(TPloxaCustomItem* item)
{
    return item && item->Kind() == EItemKind::MediaFile ? static_cast<TPloxaMediaFile*>(item) : nullptr;
}
} // namespace

TTagEditCommand::TTagEditCommand(const TShellContext& context, QObject* parent) : QObject(parent), Ctx(context)
{
    RunEditor = [](QDialog& editor) { return editor.exec() == QDialog::Accepted; };
}

void TTagEditCommand::RegisterCommands(TShellActions& actions)
{
    actions.SetHandler(ECommand::ActEditMediaFile, [this] { ActEditMediaFileExecute(); });
}

void TTagEditCommand::ActEditMediaFileExecute()
{
    const TListSelection selection = Ctx.Nav.ItemSelection();
    if (selection.ValidRows == 0)
        return;
    TTagEditorHooks hooks;
    hooks.Ask = Ctx.Ask;
    hooks.ShowError = Ctx.ShowError;
    // A group left without songs goes: its row must not outlive it.
    hooks.Releasing = [this](TPloxaCustomItem* node) { Ctx.Nav.ClearRowsOf(node); };
    std::unique_ptr<QDialog> editor;
    if (selection.SelectedRows.size() <= 1) {
        TPloxaMediaFile* file = AsFile(Ctx.Nav.SelectedItem());
        if (!file)
            return;
        editor = std::make_unique<TFrmEditMP3TagSingle>(Ctx.Db, *file, hooks, &Ctx.Window);
    } else {
        QList<TPloxaMediaFile*> files;
        ForEachSelected(selection, nullptr, [&](TPloxaCustomItem* item) -> TPloxaCustomItem* {
            if (TPloxaMediaFile* file = AsFile(item))
                files.append(file);
            return nullptr;
        });
        if (files.isEmpty())
            return;
        editor = std::make_unique<TFrmEditMP3TagMultiple>(Ctx.Db, files, hooks, &Ctx.Window);
    }
    Ctx.Nav.SetListsEnabled(false);
    const bool saved = RunEditor(*editor);
    Ctx.Nav.SetListsEnabled(true);
    if (!saved || Ctx.Nav.WorkMode() != EWorkMode::Library)
        return;
    const ELibraryView view = Ctx.Nav.State().LibraryView();
    if (view == ELibraryView::Tree || view == ELibraryView::Playlists)
        Ctx.Nav.RenderItems();
    else
        Ctx.Nav.RenderCategories(-1);
    Ctx.UpdateActions();
}
