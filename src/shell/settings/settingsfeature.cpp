/*
 * Opens the settings dialog from the caption bar, filling it from the database, the INI recording
 * options and the autostart state, and on OK writes each part back to its own store. Each hook in
 * Hooks is checked before use, so an unset one skips its step.
 */
#include "shell/settings/settingsfeature.h"

#include "platform/autostart.h"
#include "shell/common/shellcontext.h"
#include "shell/frame/captionbar.h"
#include "shell/recording/recordingoptions.h"
#include "shell/settings/frmsettings.h"
#include "storage/datamanager.h"
#include "util/folders.h"
#include "util/translate.h"

#include <QCoreApplication>

TSettingsFeature::TSettingsFeature(const TShellContext& context, TCaptionBar& caption, TWindowHooks hooks,
                                   QObject* parent)
    : TShellFeature(parent), Ctx(context), Caption(caption), Hooks(std::move(hooks))
{
    // The autostart target defaults to the running binary; like RunWindow, it can be replaced
    // after construction.
    Executable = QCoreApplication::applicationFilePath();
    RunWindow = [](TFrmSettings& window) { return window.exec() == QDialog::Accepted; };
}

void TSettingsFeature::RegisterCommands(TShellActions& actions)
{
    Q_UNUSED(actions);
    // Nothing is registered in the shell actions; the caption bar's signal is the only way in.
    connect(&Caption, &TCaptionBar::SettingsClicked, this, &TSettingsFeature::OpenSettings);
    Caption.ShowSettingsButton();
}

void TSettingsFeature::OpenSettings()
{
    // The defaults are built from the home folder, so an unset cache folder shows as imagecache/
    // under it.
    TSettingsValues before =
        ReadSettingsValues(Ctx.Db, HomeFolder() + QStringLiteral("imagecache/"),
                           HomeFolder() + QStringLiteral("mediacache/"), IsAutoStart(Executable));
    const TRecordingOptions recording = ReadRecordingOptions(Ctx.Ini);
    before.SplitRecordingPerSong = recording.SplitPerSong;
    before.DropPartialSongs = recording.DropPartialSongs;
    // The dialog is modal and lives on the stack, so Values is read before it goes out of scope.
    TFrmSettings window(before, Hooks.Languages ? Hooks.Languages() : QStringList(), &Ctx.Window);
    window.ShowHotKeyScope(Hooks.HotKeysEverywhere && Hooks.HotKeysEverywhere());
    if (!RunWindow(window))
        return;
    Save(before, window.Values());
}

void TSettingsFeature::Save(const TSettingsValues& before, const TSettingsValues& after)
{
    SaveSettingsValues(Ctx.Db, before, after);
    // Written on every OK, unlike the database keys, which are compared first.
    WriteRecordingOptions(Ctx.Ini, {after.SplitRecordingPerSong, after.DropPartialSongs});
    // Autostart is changed only when the box changed; if that fails, an error shows and the rest
    // of Save still runs.
    if (before.AutoStart != after.AutoStart && !SetAutoStart(after.AutoStart, Executable))
        Ctx.ShowError(Translate(QStringLiteral("Can not change the start with the desktop session.")));
    if (Hooks.Applied)
        Hooks.Applied();
    // The language is stored here, after the rest has been applied, and the restart question comes
    // last.
    if (after.UiLanguage == before.UiLanguage)
        return;
    if (Ctx.TrackUsage)
        Ctx.TrackUsage(QStringLiteral("change_ui_language"), after.UiLanguage);
    Ctx.Db.SetConfigStr(QStringLiteral("ui_language"), after.UiLanguage);
    if (Ctx.Ask(Translate(QStringLiteral("New UI language will be used after restarting application. Do you "
                                         "want to restart it right now?"))) &&
        Hooks.Restart)
        Hooks.Restart();
}
