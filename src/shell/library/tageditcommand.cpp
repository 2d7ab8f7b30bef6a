/*
 * Opens the tag editor for the selected songs: one selected row gets the single-file form and
 * several rows get the form for many files, with hooks that let the editor ask, show errors and
 * clear rows of groups it releases. The "write into files" choice starts from the ini value and is
 * saved back after Save. Once the editor is accepted, the library's lists are rendered again and,
 * if chosen, the saved edit is written into the audio files on a thread-pool worker. The count of
 * writes still running goes up on the UI thread and comes back down when the worker's result is
 * posted back.
 */
#include "shell/library/tageditcommand.h"

#include "items/ploxamediafile.h"
#include "library/tagfilewriter.h"
#include "platform/uihandover.h"
#include "shell/common/foreachselected.h"
#include "shell/common/inifile.h"
#include "shell/common/shellactions.h"
#include "shell/common/shellcontext.h"
#include "shell/library/frmedittags.h"
#include "shell/lists/itemlistmodel.h"
#include "shell/lists/navigator.h"

#include <QApplication>
#include <QPointer>
#include <QThreadPool>

#include <memory>

namespace {
const QString IniSection = QStringLiteral("Library");
const QString WriteFilesKey = QStringLiteral("WriteTagsToFiles");

TPloxaMediaFile* AsFile(TPloxaCustomItem* item)
{
    return item && item->Kind() == EItemKind::MediaFile ? static_cast<TPloxaMediaFile*>(item) : nullptr;
}
} // namespace

TTagEditCommand::TTagEditCommand(const TShellContext& context, QObject* parent)
    : QObject(parent), Ctx(context)
{
    // The default runs the dialog modally; only Accepted counts as saved.
    RunEditor = [](QDialog& editor) { return editor.exec() == QDialog::Accepted; };
}

void TTagEditCommand::WriteFiles(const TSavedTagEdit& edit)
{
    // Counted here on the UI thread and lowered only in the callback posted back to it, so the
    // counter is only touched from one thread.
    ++WritesRunning;
    // Off the UI thread: a long list of files takes a while. The messages come back to it.
    QPointer<TTagEditCommand> self(this);
    // The edit is captured by value, so the worker has its own copy of the paths and values. The
    // QPointer lets the posted callback notice that the command was destroyed meanwhile and do
    // nothing.
    QThreadPool::globalInstance()->start([self, edit] {
        QStringList failures;
        for (const QString& path : edit.Paths) {
            const QString failure = WriteTagFields(path, edit.Fields, edit.Values);
            if (!failure.isEmpty())
                failures << failure;
        }
        PostToUiThread(qApp, [self, failures] {
            if (!self)
                return;
            --self->WritesRunning;
            if (!failures.isEmpty())
                self->Ctx.ShowError(failures.join(QLatin1Char('\n')));
        });
    });
}

void TTagEditCommand::RegisterCommands(TShellActions& actions)
{
    actions.SetHandler(ECommand::ActEditMediaFile, [this] { ActEditMediaFileExecute(); });
}

void TTagEditCommand::ActEditMediaFileExecute()
{
    // Nothing happens unless the selection has at least one valid row.
    const TListSelection selection = Ctx.Nav.ItemSelection();
    if (selection.ValidRows == 0)
        return;
    TTagEditorHooks hooks;
    hooks.Ask = Ctx.Ask;
    hooks.ShowError = Ctx.ShowError;
    // A group left without songs goes: its row must not outlive it.
    hooks.Releasing = [this](TPloxaCustomItem* node) { Ctx.Nav.ClearRowsOf(node); };
    std::unique_ptr<QDialog> editor;
    TWriteFilesOption* writeFiles = nullptr;
    std::function<TSavedTagEdit()> saved;
    // One selected row or fewer uses the single-file editor, which also needs the selected item to
    // be a media file; more rows collect every media file of the selection.
    if (selection.SelectedRows.size() <= 1) {
        TPloxaMediaFile* file = AsFile(Ctx.Nav.SelectedItem());
        if (!file)
            return;
        auto single = std::make_unique<TFrmEditMP3TagSingle>(Ctx.Db, *file, hooks, &Ctx.Window);
        writeFiles = &single->WriteFiles;
        // Holds a raw pointer to the editor, which stays valid because the unique_ptr lives until
        // the end of this method.
        saved = [editor = single.get()] { return editor->Saved(); };
        editor = std::move(single);
    } else {
        QList<TPloxaMediaFile*> files;
        ForEachSelected(selection, nullptr, [&](TPloxaCustomItem* item) -> TPloxaCustomItem* {
            if (TPloxaMediaFile* file = AsFile(item))
                files.append(file);
            return nullptr;
        });
        if (files.isEmpty())
            return;
        auto many = std::make_unique<TFrmEditMP3TagMultiple>(Ctx.Db, files, hooks, &Ctx.Window);
        writeFiles = &many->WriteFiles;
        saved = [editor = many.get()] { return editor->Saved(); };
        editor = std::move(many);
    }
    // The checkbox starts from the stored setting, where 0 or a missing key means unchecked.
    writeFiles->Add(editor.get(), Ctx.Ini.ReadInteger(IniSection, WriteFilesKey, 0) != 0);
    Ctx.Nav.SetListsEnabled(false);
    const bool accepted = RunEditor(*editor);
    Ctx.Nav.SetListsEnabled(true);
    if (!accepted)
        return;
    Ctx.Ini.WriteInteger(IniSection, WriteFilesKey, writeFiles->Checked() ? 1 : 0);
    if (writeFiles->Checked())
        WriteFiles(saved());
    // In the tree and playlists views only the items are rendered again; the other library views
    // render their categories again, passing -1.
    if (Ctx.Nav.WorkMode() != EWorkMode::Library)
        return;
    const ELibraryView view = Ctx.Nav.State().LibraryView();
    if (view == ELibraryView::Tree || view == ELibraryView::Playlists)
        Ctx.Nav.RenderItems();
    else
        Ctx.Nav.RenderCategories(-1);
    Ctx.UpdateActions();
}
