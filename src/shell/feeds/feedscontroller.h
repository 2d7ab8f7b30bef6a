#pragma once
// The feeds mode: the channel list, the refresh of channels (the timer and the Refresh
// command), subscribing, the channels' and stations' site icons, podcast downloads, marking
// articles read, the keyword notices, opening a channel's site and deleting channels.
//
// Owns TFeedRefresh, TPodcastDownloads, TSiteIcons and the notices; their download managers
// belong to the window's background workers and are stopped after Shutdown. UI thread.
#include "shell/common/shellfeature.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class TFeedRefresh;
class TFeedStore;
class TNoticeBoard;
class TPodcastDownloads;
class TPloxaCustomItem;
class TPloxaRSSChannel;
class TSiteIcons;
struct TFeedRefreshResult;
struct TListSelection;
struct TShellContext;

class TFeedsController : public TShellFeature
{
    Q_OBJECT
public:
    TFeedsController(const TShellContext& context, QObject* parent);
    ~TFeedsController() override;

    void RegisterCommands(TShellActions& actions) override;
    void OnDetailsLoaded(TPloxaCustomItem* item) override;
    void Shutdown() override;
    // A feed address from the command line or a page another program sent: subscribed (or,
    // when already subscribed, shown), fetched at once, and the window comes to the front.
    bool Open(const TOpenArgument& argument) override;

    // The refresh timer fired: every channel.
    void RefreshAllChannels();
    // Channels just stored by an import or the account synchronisation: loaded into the list
    // and fetched at once.
    void ChannelsStored(const QList<int>& channelIds);

    void ActRSSRefreshExecute();
    void ActAddRSSExecute();
    void ActEditRSSExecute();
    void ActAddBookmarkToRSSMediaExecute();
    void ActDeleteRSSExecute();
    void ActMarkRSSArticleReadExecute();
    void ActMarkRSSChannelReadExecute();
    void ActDownloadRSSArticleMediaExecute();
    void ActDownloadRSSChannelMediaExecute();
    void ActStopDownloadRSSArticleMediaExecute();
    void ActStopDownloadRSSChannelMediaExecute();
    void ActSaveAudioPodcastAsExecute();

    TFeedRefresh& Refresh() const { return *FeedRefresh; }
    TNoticeBoard& Notices() const { return *Board; }

    // Restores the window and brings it to the front.
    std::function<void()> BringToFront;
    // Draws the description page again (a bookmark was added).
    std::function<void()> RenderDescription;
    // The save dialog of "Save audio podcast as" (empty when cancelled); a file dialog by default.
    std::function<QString(const QString& suggested)> ChooseSaveFile;

private:
    void WireRefresh();
    void WirePodcasts();
    void WireIcons();
    void OnChannelChanged(TPloxaRSSChannel* channel, bool titleChanged);
    void OnRefreshed(const TFeedRefreshResult& result);
    void AskCredentials(TPloxaRSSChannel* channel);
    // Space in a list, or a mark-read command: the selected articles or channels.
    void MarkSelectionRead(bool categories);
    void RepaintDownloads();
    void AnnounceNewArticles(TPloxaRSSChannel* channel);

    const TShellContext& Ctx;
    std::unique_ptr<TFeedStore> Store;
    std::unique_ptr<TFeedRefresh> FeedRefresh;
    std::unique_ptr<TPodcastDownloads> Podcasts;
    std::unique_ptr<TSiteIcons> Icons;
    std::unique_ptr<TNoticeBoard> Board;
    // Channels the user asked to refresh: their errors are shown in the status bar.
    QSet<int> AskedFor;
};
