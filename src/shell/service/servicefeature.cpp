/*
 * Connects the shell to the online service. On its timers it reports the item being listened to
 * and checks for a newer version, and it tracks work-mode changes as usage. The identity sent with
 * reports is read from the database config at construction and on ReloadIdentity. A version check
 * downloads a short text, VersionDownloaded turns it into a version string, and OfferUpdate asks
 * the user, then either points to the package manager or opens the download page. Shutdown sets
 * Ended, which the version steps check, and removes the player hook.
 */
#include "shell/service/servicefeature.h"

#include "items/ploxamediafile.h"
#include "items/ploxaradiostation.h"
#include "net/downloadjob.h"
#include "shell/common/backgroundworkers.h"
#include "shell/common/shellcontext.h"
#include "shell/common/shelltimers.h"
#include "shell/common/timerschedule.h"
#include "shell/lists/navigator.h"
#include "shell/player/playercontroller.h"
#include "storage/datamanager.h"
#include "util/folders.h"
#include "util/translate.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>

namespace {

TServiceIdentity ReadIdentity(TDataManager& db)
{
    TServiceIdentity identity;
    identity.InstallationId = db.GetConfigStr(QStringLiteral("installation_id"));
    identity.Login = db.GetConfigStr(QStringLiteral("ploxa_login"));
    identity.Password = db.GetConfigStr(QStringLiteral("ploxa_password"));
    // A missing send_usage_info reads as -1, which is not 0, so usage is sent unless 0 is stored.
    identity.SendUsageInfo = db.GetConfigInt(QStringLiteral("send_usage_info"), -1) != 0;
    return identity;
}

bool InstalledByPackage()
{
    return LocateProgramFolder(QCoreApplication::applicationDirPath()).Layout == EProgramLayout::Installed;
}

} // namespace

TListenedItem ListenedItemOf(TPloxaCustomItem* item)
{
    TListenedItem listened;
    // A null item gives a default TListenedItem, and so does any kind other than a station or a
    // media file.
    if (!item)
        return listened;
    if (item->Kind() == EItemKind::RadioStation) {
        auto* station = static_cast<TPloxaRadioStation*>(item);
        listened.Kind = TListenedItem::EKind::Station;
        listened.Caption = station->GetCaption();
        listened.WebPage = station->Url;
        // Caption and Url are read without the lock; StreamTitle is read under PlayerTextLock.
        std::lock_guard lock(station->PlayerTextLock);
        listened.StreamTitle = station->StreamTitle;
    } else if (item->Kind() == EItemKind::MediaFile) {
        auto* file = static_cast<TPloxaMediaFile*>(item);
        listened.Kind = TListenedItem::EKind::Song;
        listened.Title = file->Name;
        // The file's Name is read before locking, and the tags are read under PlayerTextLock.
        std::lock_guard lock(file->PlayerTextLock);
        listened.Album = file->Album;
        listened.Year = file->Year;
        listened.Artist = file->Artist;
    }
    return listened;
}

TServiceFeature::TServiceFeature(const TShellContext& context, TShellTimers& timers,
                                 TPlayerController& player, QObject* parent)
    : TShellFeature(parent), Ctx(context), Timers(timers), Player(player),
      ServiceReports(*context.Workers.ServiceDownloadManager)
{
    OpenAddress = [](const QUrl& address) { QDesktopServices::openUrl(address); };
    ReloadIdentity();
    connect(&Ctx.Nav, &TNavigator::ModeSwitched, this, [this](EWorkMode mode) {
        TrackUsage(QStringLiteral("change_work_mode"), QString::number(int(mode)));
    });
    connect(Timers.RegisterListenerTimer, &QTimer::timeout, this, [this] {
        TPloxaCustomItem* current = Player.CurrentItem();
        // The periodic report covers only stations and media files, and RegisterListener still
        // requires reports to be enabled and the player to be playing.
        if (current &&
            (current->Kind() == EItemKind::RadioStation || current->Kind() == EItemKind::MediaFile))
            RegisterListener(current);
    });
    connect(Timers.VersionCheckTimer, &QTimer::timeout, this, [this] {
        // The interval is set to VersionCheckPeriod at each timeout, so whatever interval the
        // first check used, later checks follow that period.
        Timers.VersionCheckTimer->setInterval(TimerInterval::VersionCheckPeriod);
        ServiceReports.CheckVersion([this](TDownloadJob& job) {
            QByteArray text;
            if (job.ErrorText().isEmpty() && !job.FileName().isEmpty()) {
                // A few bytes, and the file is gone once this event returns.
                QFile file(job.FileName());
                if (file.open(QIODevice::ReadOnly))
                    text = file.read(4096);
            }
            // This is called after an error too, and VersionDownloaded then returns early.
            VersionDownloaded(job.ErrorText(), text);
        });
    });
    // The player reports a station's start and each new song from its own thread; the call
    // arrives queued, so the station is only touched while it still plays.
    Player.Hooks.RegisterListener = [this](TPloxaMediaItem* station) {
        if (station && station == Player.CurrentItem())
            RegisterListener(station);
    };
}

void TServiceFeature::RegisterCommands(TShellActions& actions)
{
    Q_UNUSED(actions);
}

void TServiceFeature::Shutdown()
{
    Ended = true;
    // Clearing the hook stops the player from calling into this feature after shutdown.
    Player.Hooks.RegisterListener = nullptr;
}

void TServiceFeature::ReloadIdentity()
{
    ServiceReports.SetIdentity(ReadIdentity(Ctx.Db));
}

void TServiceFeature::TrackUsage(const QString& name, const QString& value)
{
    ServiceReports.TrackUsage(name, value);
}

bool TServiceFeature::PlayerIsPlaying() const
{
    const TPlayerPanelState state = Player.PanelState();
    // Playing counts only while the play/pause control is shown.
    return state.PlayPauseVisible && state.Playing;
}

void TServiceFeature::RegisterListener(TPloxaCustomItem* item)
{
    // Nothing is sent when reports are disabled or the player is paused or stopped.
    if (!ServiceReports.Enabled() || !PlayerIsPlaying())
        return;
    ServiceReports.RegisterListener(ListenedItemOf(item));
}

void TServiceFeature::VersionDownloaded(const QString& errorText, const QByteArray& text)
{
    if (!errorText.isEmpty() || Ended)
        return;
    // The text is trimmed, so a trailing newline does not spoil the version comparison.
    const QString remote = QString::fromUtf8(text).trimmed();
    // The question waits for the download's event to be over, so the job is not held open
    // while the user thinks.
    QTimer::singleShot(0, this, [this, remote] { OfferUpdate(remote); });
}

void TServiceFeature::OfferUpdate(const QString& remoteVersion)
{
    // Asking keeps a second question from opening while the first is still on screen; a later
    // check that finishes meanwhile returns here.
    if (Ended || Asking || !IsNewerVersion(QStringLiteral(PLOXA_VERSION), remoteVersion))
        return;
    Asking = true;
    const bool wanted = Ctx.Ask(Translate(
        QStringLiteral("There is new version of Ploxa avaliable. Do you want to download update?")));
    Asking = false;
    // Ended is checked again because shutdown may come while the question is open.
    if (!wanted || Ended)
        return;
    // The program never replaces itself: a packaged copy is updated by the package manager,
    // any other copy from the download page.
    if (InstalledByPackage()) {
        QMessageBox::information(
            &Ctx.Window, QCoreApplication::applicationName(),
            Translate(QStringLiteral("Ploxa %1 is available. This copy was installed by your "
                                     "distribution's package manager, which updates it."))
                .arg(remoteVersion));
        return;
    }
    // The download page address is derived from the service's base URL.
    OpenAddress(QUrl(DownloadPageUrl(ServiceReports.BaseUrl())));
}
