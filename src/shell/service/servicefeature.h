#pragma once
// The window's side of the maker's service: usage and listener reports while the user allows
// them ("send_usage_info"), and the version check every four hours. UI thread.
#include "net/servicereports.h"
#include "shell/common/shellfeature.h"

#include <functional>

class QUrl;

class TPlayerController;
class TPloxaCustomItem;
class TShellTimers;
struct TShellContext;

// What a listener report tells about the item; Kind None for items that are not reported.
TListenedItem ListenedItemOf(TPloxaCustomItem* item);

class TServiceFeature : public TShellFeature
{
    Q_OBJECT
public:
    TServiceFeature(const TShellContext& context, TShellTimers& timers, TPlayerController& player, QObject* parent);

    void RegisterCommands(TShellActions& actions) override;
    void SettingsChanged() override { ReloadIdentity(); }
    void Shutdown() override;

    // Reads the identity and "send_usage_info" again (after the settings changed them).
    void ReloadIdentity();
    void TrackUsage(const QString& name, const QString& value);
    TServiceReports& Reports() { return ServiceReports; }
    // Opens the download page (by default in the desktop's browser).
    std::function<void(const QUrl& address)> OpenAddress;

    // The version file arrived (or failed); public for tests.
    void VersionDownloaded(const QString& errorText, const QByteArray& text);

private:
    void RegisterListener(TPloxaCustomItem* item);
    bool PlayerIsPlaying() const;
    void OfferUpdate(const QString& remoteVersion);

    const TShellContext& Ctx;
    TShellTimers& Timers;
    TPlayerController& Player;
    TServiceReports ServiceReports;
    bool Asking = false;
    bool Ended = false;
};
