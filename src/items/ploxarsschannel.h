#pragma once
// A feed channel (a row of ploxa_rss_channel). Its children are its loaded articles, newest
// first, loaded page by page (LoadMode::NextPage, 30 per page), all at once
// (LoadMode::Everything) or as the articles the last refresh stored (LoadMode::NewSinceLast),
// which are matched against the channel's keyword rules.
//
// Threads: loading runs on the feed details loader while the user-interface thread draws the
// children; the counters and refresh progress are atomics written by several threads.
#include "items/ploxacustomrssitem.h"

class TPloxaRSSChannel : public TPloxaCustomRSSItem
{
public:
    TPloxaRSSChannel() : TPloxaCustomRSSItem(EItemKind::RSSChannel) {}

    // A day number later than every stored date: nothing is loaded yet.
    static constexpr double NothingLoaded = 1.0e37;
    static constexpr int PageSize = 30;

    QString GetCaption() const override;
    QString GetDisplayName() const override;
    int LoadChildren(int mode) override;
    void SetIconUrl(const QString& url) override;
    void SetIconCheckDate(double date) override;
    void LoadFromRow(const TRowSet& row) override;

    bool IsRead() const override { return UnreadCount == 0; }
    // Sets every loaded article's flag and the stored unread articles' flags; the unread count
    // becomes 0.
    void SetRead(bool read) override;
    bool IsDownloading() const override;
    bool IsDownloadQueued() const override;
    QString GetDownloadProgressText() const override;

    QString NameOverride;
    QString AuthLogin;
    QString AuthPassword;
    int RefreshFrequency = 0;
    double LastRefreshDate = 0;
    std::atomic<int> TotalCount{0};
    std::atomic<int> UnreadCount{0};
    std::atomic<int> MediaCount{0};
    double OldestLoaded = NothingLoaded;
    std::atomic<int> LastMaxId{0};
    std::atomic<bool> Refreshing{false};
    std::atomic<int> RefreshReceived{0};
    std::atomic<int> RefreshTotal{0};
    // Why the last refresh failed, for the channel's row; empty after a success. UI thread.
    QString RefreshError;

private:
    int LoadArticles(const QString& sql, const QVariantList& params, int limit, bool applyRules);
};
