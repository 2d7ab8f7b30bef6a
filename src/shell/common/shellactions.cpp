/*
 * Builds one hidden QAction per command from its definition and tracks which commands got a
 * handler. SetHandler connects a handler and marks its command. SetVisible and ApplyVisibility
 * show a command only when it is both wanted and handled, and TriggerIfAvailable runs it only
 * while shown and enabled. BarCommands gives the fixed order of the command bar.
 */
#include "shell/common/shellactions.h"

#include "shell/common/commanddefs.h"
#include "shell/common/shellicons.h"
#include "util/translate.h"

#include <QAction>

TShellActions::TShellActions(QObject* parent) : QObject(parent)
{
    // Commands are numbered 0 to CommandCount - 1, so the index is both the ECommand value and the
    // slot in Actions.
    for (std::size_t i = 0; i < CommandCount; ++i) {
        const TCommandDef& def = CommandDef(ECommand(i));
        // Captions are UTF-8 ("°C").
        auto* action = new QAction(Translate(QString::fromUtf8(def.Text)), this);
        action->setObjectName(QLatin1String(def.Name));
        // A definition without an icon name leaves its action with no picture.
        if (def.Icon)
            action->setIcon(
                TShellIcons::Icon(QLatin1String(def.Icon), TShellIcons::Ink(), QColor(33, 92, 170)));
        // Every action starts hidden and appears only through SetVisible once a handler is set.
        action->setVisible(false);
        Actions[i] = action;
    }
    // These mode and unit commands are made checkable, so each shows a check mark while on.
    for (ECommand command :
         {ECommand::ActMediaLibraryModeTree, ECommand::ActMediaLibraryModeArtist,
          ECommand::ActMediaLibraryModeYear, ECommand::ActMediaLibraryModeGenre,
          ECommand::ActMediaLibraryModePlayList, ECommand::ActTempCelcium, ECommand::ActTempFahrenheit,
          ECommand::ActWindSpeedKMPH, ECommand::ActWindSpeedMPH, ECommand::ActWindSpeedMPS})
        (*this)[command]->setCheckable(true);
}

void TShellActions::SetHandler(ECommand command, std::function<void()> handler)
{
    // The assertion catches a second handler only in debug builds; in a release build both
    // handlers would be connected and run.
    Q_ASSERT(!HasHandler(command));
    Handled[std::size_t(command)] = true;
    // The handler lives in the lambda for as long as the connection, which ends with this object
    // as its context; the checked flag of triggered is ignored.
    connect((*this)[command], &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

void TShellActions::SetVisible(ECommand command, bool wanted)
{
    (*this)[command]->setVisible(wanted && HasHandler(command));
}

void TShellActions::ApplyVisibility(const TCommandFlags& wanted, const std::vector<ECommand>& commands)
{
    // Only the listed commands change; every other command keeps its current visibility.
    for (ECommand command : commands)
        SetVisible(command, wanted[command]);
}

bool TShellActions::TriggerIfAvailable(ECommand command)
{
    QAction* action = (*this)[command];
    // Hidden also covers every command without a handler, since SetVisible never shows those.
    if (!action->isVisible() || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

const std::vector<ECommand>& TShellActions::BarCommands()
{
    using C = ECommand;
    // Built once on the first call; the returned reference stays valid for the rest of the run.
    static const std::vector<ECommand> bar = {
        C::ActPlay,
        C::ActAddRadio,
        C::ActAddTV,
        C::ActAddRSS,
        C::ActAddSite,
        C::ActAddMediaFolder,
        C::ActSearchBook,
        C::ActWeatherAddCity,
        C::ActEditRadio,
        C::ActEditTV,
        C::ActEditRSS,
        C::ActEditSite,
        C::ActEditMediaFile,
        C::ActRenamePlaylist,
        C::ActDeleteRadio,
        C::ActDeleteTV,
        C::ActDeleteRSS,
        C::ActDeleteSite,
        C::ActDeleteMediaFolder,
        C::ActDeleteFromPlayList,
        C::ActMoveUpInPlayList,
        C::ActMoveDownInPlayList,
        C::ActDeleteBook,
        C::ActDeleteBookFolder,
        C::ActAddToFavorites,
        C::ActDeleteFromFavorites,
        C::ActRandomPlay,
        C::ActRSSRefresh,
        C::ActRefreshSites,
        C::ActWeatherRefresh,
        C::ActMediaLibraryRefresh,
        C::ActImportChannels,
        C::ActExportChannels,
        C::ActDownloadRSSArticleMedia,
        C::ActStopDownloadRSSArticleMedia,
        C::ActDownloadRSSChannelMedia,
        C::ActStopDownloadRSSChannelMedia,
        C::ActMarkRSSArticleRead,
        C::ActMarkRSSChannelRead,
        C::ActSaveAudioPodcastAs,
        C::ActAddToPlayList,
        C::ActCreatePlayList,
        C::ActReadBook,
        C::ActDownloadBook,
        C::ActCancelDownloadBook,
        C::ActDownloadBookFolder,
        C::ActCancelDownloadBookFolder,
        C::ActSaveBookTo,
        C::ActMediaLibraryModeTree,
        C::ActMediaLibraryModeArtist,
        C::ActMediaLibraryModeYear,
        C::ActMediaLibraryModeGenre,
        C::ActMediaLibraryModePlayList,
        C::ActExportPlayList,
        C::ActImportPlayList,
        C::ActTempCelcium,
        C::ActTempFahrenheit,
        C::ActWindSpeedKMPH,
        C::ActWindSpeedMPH,
        C::ActWindSpeedMPS,
    };
    return bar;
}
