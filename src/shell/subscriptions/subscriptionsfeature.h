#pragma once
// The channel list moving in and out: OPML import and export, and the synchronisation with the
// account on the maker's service (the caption bar's sync button). New channels are handed to
// ChannelsAdded, which loads and fetches them (the feed feature). UI thread.
#include "net/webservice.h"
#include "shell/common/shellfeature.h"

#include <QList>
#include <functional>

class TCaptionBar;
class TFrmSync;
class TFrmSyncProc;
struct TShellContext;

class TSubscriptionsFeature : public TShellFeature
{
    Q_OBJECT
public:
    TSubscriptionsFeature(const TShellContext& context, TCaptionBar& caption, QObject* parent);

    void RegisterCommands(TShellActions& actions) override;

    void ImportChannels(const QString& file);
    void ExportChannels(const QString& file);
    void SynchronizeWithServer();
    // Subscribes to the feeds not yet subscribed, in one transaction; returns the new ids.
    QList<int> SubscribeAccountFeeds(const QList<TAccountFeed>& feeds);

    // Load, show and fetch channels just added to the database.
    std::function<void(const QList<int>& channelIds)> ChannelsAdded;
    // File choosers and the account windows (tests answer them).
    std::function<QString()> ChooseImportFile;
    std::function<QString()> ChooseExportFile;
    std::function<bool(TFrmSync& window)> RunSyncWindow;
    std::function<void(TFrmSyncProc& window)> ShowSyncProgress;
    std::function<void(const QString& message)> ShowInformation;
    QString ServiceUrl;

private:
    const TShellContext& Ctx;
    TCaptionBar& Caption;
};
