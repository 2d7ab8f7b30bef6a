#pragma once
// Watched sites in the favourites: adding and editing them, checking them on the timer and on
// command (TSiteCheck), announcing their changes in notification windows, and deleting them.
// The site download manager belongs to the window's background workers. UI thread.
#include "shell/common/shellfeature.h"

#include <QSet>

#include <memory>

class TNoticeBoard;
class TPloxaSite;
class TSiteCheck;
struct TShellContext;
struct TSiteCheckResult;

class TSitesController : public TShellFeature
{
    Q_OBJECT
public:
    TSitesController(const TShellContext& context, QObject* parent);
    ~TSitesController() override;

    void RegisterCommands(TShellActions& actions) override;
    void Shutdown() override;

    // The site timer fired: every site.
    void RefreshAllSites();

    void ActAddSiteExecute();
    void ActEditSiteExecute();
    void ActRefreshSitesExecute();
    void ActDeleteSiteExecute();

    TSiteCheck& Check() const { return *SiteCheck; }
    TNoticeBoard& Notices() const { return *Board; }

private:
    TPloxaSite* SelectedSite() const;
    void AnnounceChange(TPloxaSite* site, const QString& caption);
    void OnChecked(const TSiteCheckResult& result);

    const TShellContext& Ctx;
    std::unique_ptr<TSiteCheck> SiteCheck;
    std::unique_ptr<TNoticeBoard> Board;
    // Sites the user asked to check: their errors are shown in the status bar.
    QSet<int> AskedFor;
};
