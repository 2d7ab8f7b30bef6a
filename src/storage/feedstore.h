#pragma once
// TFeedStore: the statements of the feed refresh and the channel list, on top of the user's
// database: the channel rows, the article existence check, and the refresh state we keep per
// channel beside the catalogue tables (HTTP validators for conditional requests and the last
// refresh error).
//
// The refresh state lives in its own table, ploxa_feed_refresh_state, created on first use
// with CREATE TABLE IF NOT EXISTS: the catalogue tables and the schema version stay as they
// are, so the file stays readable by every program that reads schema version 30, and the
// validators are written in the same transaction as the articles they describe (a crash can
// never leave a validator that claims articles which were not stored).
//
// Threads: any (the database manager serialises the connection).
#include "storage/rowset.h"
#include "storage/sqlscript.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class TDataManager;

// One transaction on the user's database: rolled back when it is left without Commit (an
// exception on the way), so a failed refresh leaves nothing half-written.
class TFeedTransaction
{
public:
    explicit TFeedTransaction(TDataManager& db);
    ~TFeedTransaction();
    TFeedTransaction(const TFeedTransaction&) = delete;
    TFeedTransaction& operator=(const TFeedTransaction&) = delete;
    void Commit();

private:
    TDataManager& Data;
    bool Open = true;
};

struct TFeedRefreshState
{
    // The feed address the validators belong to; they are not sent for another address.
    QString Url;
    QString ETag;
    QString LastModified;
    // The readable reason of the last failed refresh; empty after a successful one.
    QString Error;
};

class TFeedStore
{
public:
    // Creates the refresh state table when it is missing. Raises EDatabaseError.
    explicit TFeedStore(TDataManager& db);

    TDataManager& Db() const { return Data; }

    // Every channel row, ordered by name (the channel list load).
    TRowSet OpenChannels();
    // One channel row (none when the id is unknown).
    TRowSet OpenChannel(int channelId);
    // The id of the channel with this feed address, or -1.
    int ChannelIdByFeedUrl(const QString& feedUrl);
    // Every subscribed feed address (for checking many addresses at once).
    QSet<QString> FeedUrls();

    // A moment of a podcast episode: position in decoded bytes, the time as typed.
    void AddArticleBookmark(int articleId, qint64 position, const QString& timeText, const QString& description);
    // One article row (none when the id is unknown).
    TRowSet OpenArticle(int articleId);
    // Removes the channel, its articles and its refresh state.
    void DeleteChannel(int channelId);

    // The channel's "download new podcast episodes automatically" flag (auto_media_download).
    bool AutoMediaDownload(int channelId);
    void SetAutoMediaDownload(int channelId, bool on);

    // True when an article of the channel has this key as its url (exact comparison).
    bool IsArticleStored(int channelId, const QString& key);
    // The keys among the given ones that an article of the channel already has; one query
    // per few hundred keys instead of one per key.
    QSet<QString> StoredKeys(int channelId, const QStringList& keys);
    // The highest article id of the channel; 0 when it has none.
    int MaxArticleId(int channelId);
    // Articles stored for the channel.
    int ArticleCount(int channelId);

    TFeedRefreshState RefreshState(int channelId);
    // Every stored state by channel id.
    QHash<int, TFeedRefreshState> AllRefreshStates();
    // Stores the validators and clears the error, as a script to run with the article inserts.
    TSqlScript BuildRefreshStateSave(int channelId, const TFeedRefreshState& state) const;
    // Records a failed refresh; the validators stay.
    void SaveRefreshError(int channelId, const QString& feedUrl, const QString& error);
    // Forgets a recorded error (a later refresh found the feed unchanged).
    void ClearRefreshError(int channelId);
    // Drops the state of channels that no longer exist.
    void ForgetDeletedChannels();

private:
    TDataManager& Data;
};
