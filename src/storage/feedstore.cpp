/*
 * Runs the feed refresh and channel-list statements against the user's database and keeps
 * per-channel refresh state in ploxa_feed_refresh_state, which the TFeedStore constructor creates
 * when missing. TFeedTransaction pairs BeginTransaction with Commit or Rollback, so
 * DeleteChannel's deletes land together or not at all. The refresh state has two writers:
 * BuildRefreshStateSave returns a script to run with the article inserts and resets the error,
 * while SaveRefreshError and ClearRefreshError touch only last_error.
 */
#include "storage/feedstore.h"

#include "storage/datamanager.h"

#include <QLoggingCategory>

#include <algorithm>

namespace {
// With QtCriticalMsg as the default level, the rollback warning below prints only when logging
// rules enable warnings.
Q_LOGGING_CATEGORY(lcFeedStore, "ploxa.storage", QtCriticalMsg)
}

TFeedTransaction::TFeedTransaction(TDataManager& db) : Data(db)
{
    Data.BeginTransaction();
}

TFeedTransaction::~TFeedTransaction()
{
    if (!Open)
        return;
    // The error is caught here because an exception leaving a destructor, above all during the
    // unwinding that got us here, would end the program.
    try {
        Data.Rollback();
    } catch (const std::exception& error) {
        // SQLite has rolled the transaction back itself when ROLLBACK fails.
        qCWarning(lcFeedStore) << "rollback failed:" << error.what();
    }
}

void TFeedTransaction::Commit()
{
    // Cleared before calling Commit, so even when Commit throws the destructor does not roll back.
    Open = false;
    Data.Commit();
}

TFeedStore::TFeedStore(TDataManager& db) : Data(db)
{
    // IF NOT EXISTS lets every new store run this harmlessly; all columns but channel_id default
    // to empty text, which SaveRefreshError relies on.
    Data.Exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS ploxa_feed_refresh_state (channel_id INTEGER NOT NULL "
                       "PRIMARY KEY, feed_url TEXT NOT NULL DEFAULT '', etag TEXT NOT NULL DEFAULT '', "
                       "last_modified TEXT NOT NULL DEFAULT '', last_error TEXT NOT NULL DEFAULT '')"));
}

TRowSet TFeedStore::OpenChannels()
{
    return Data.OpenQuery(QStringLiteral("SELECT chn.*  FROM ploxa_rss_channel chn ORDER BY chn.name"));
}

TRowSet TFeedStore::OpenChannel(int channelId)
{
    return Data.OpenQuery(QStringLiteral("SELECT chn.*  FROM ploxa_rss_channel chn WHERE chn.id = ?"),
                          {channelId});
}

int TFeedStore::ChannelIdByFeedUrl(const QString& feedUrl)
{
    return Data.ScalarInt(QStringLiteral("SELECT id FROM ploxa_rss_channel WHERE rss_url = ?"), {feedUrl});
}

QSet<QString> TFeedStore::FeedUrls()
{
    QSet<QString> urls;
    for (TRowSet rows = Data.OpenQuery(QStringLiteral("SELECT rss_url FROM ploxa_rss_channel")); !rows.Eof();
         rows.Next())
        urls.insert(rows.FieldStr("rss_url"));
    return urls;
}

void TFeedStore::AddArticleBookmark(int articleId, qint64 position, const QString& timeText,
                                    const QString& description)
{
    Data.Exec(
        QStringLiteral("INSERT INTO ploxa_rss_article_bookmark(article_id, position, time_str, description) "
                       "VALUES(?, ?, ?, ?)"),
        {articleId, position, timeText, description});
}

TRowSet TFeedStore::OpenArticle(int articleId)
{
    return Data.OpenQuery(QStringLiteral("SELECT * FROM ploxa_rss_article WHERE id = ?"), {articleId});
}

void TFeedStore::DeleteChannel(int channelId)
{
    // When Exec throws, Commit is never reached and the destructor rolls all three deletes back.
    TFeedTransaction transaction(Data);
    Data.Exec(QStringLiteral("DELETE FROM ploxa_rss_article WHERE channel_id = ?;"
                             "DELETE FROM ploxa_rss_channel WHERE id = ?;"
                             "DELETE FROM ploxa_feed_refresh_state WHERE channel_id = ?;"),
              {channelId, channelId, channelId});
    transaction.Commit();
}

bool TFeedStore::AutoMediaDownload(int channelId)
{
    // Only a result of exactly 1 counts as on.
    return Data.ScalarInt(QStringLiteral("SELECT auto_media_download FROM ploxa_rss_channel WHERE id = ?"),
                          {channelId}) == 1;
}

void TFeedStore::SetAutoMediaDownload(int channelId, bool on)
{
    Data.Exec(QStringLiteral("UPDATE ploxa_rss_channel SET auto_media_download = ? WHERE id = ?"),
              {on ? 1 : 0, channelId});
}

bool TFeedStore::IsArticleStored(int channelId, const QString& key)
{
    return Data.ScalarInt(
               QStringLiteral("SELECT id  FROM ploxa_rss_article WHERE channel_id = ?   AND url = ?"),
               {channelId, key}) >= 1;
}

QSet<QString> TFeedStore::StoredKeys(int channelId, const QStringList& keys)
{
    // With 1000 keys the loop runs three queries, over keys 0–399, 400–799 and 800–999; each binds
    // the channel id plus one ? per key, 401 parameters at most. No keys: no query and an empty
    // set.
    constexpr qsizetype ChunkSize = 400; // well below SQLite's parameter limit
    QSet<QString> stored;
    for (qsizetype start = 0; start < keys.size(); start += ChunkSize) {
        const QStringList chunk = keys.mid(start, ChunkSize);
        QStringList marks;
        TSqlParams params{channelId};
        for (const QString& key : chunk) {
            marks.append(QStringLiteral("?"));
            params.append(key);
        }
        // Only the placeholder marks are formatted into the text; the keys themselves are bound as
        // parameters.
        for (TRowSet row =
                 Data.OpenQuery(QStringLiteral("SELECT url FROM ploxa_rss_article WHERE channel_id = ? AND "
                                               "url IN (%1)")
                                    .arg(marks.join(QLatin1Char(','))),
                                params);
             !row.Eof(); row.Next())
            stored.insert(row.FieldStr("url"));
    }
    return stored;
}

int TFeedStore::MaxArticleId(int channelId)
{
    // std::max turns any negative result into 0, the value the header promises for a channel
    // without articles.
    return std::max(
        0, Data.ScalarInt(QStringLiteral("SELECT MAX(id) FROM ploxa_rss_article WHERE channel_id = ?"),
                          {channelId}));
}

int TFeedStore::ArticleCount(int channelId)
{
    return Data.ScalarInt(QStringLiteral("SELECT COUNT(*) FROM ploxa_rss_article WHERE channel_id = ?"),
                          {channelId});
}

TFeedRefreshState TFeedStore::RefreshState(int channelId)
{
    TFeedRefreshState state;
    TRowSet row = Data.OpenQuery(QStringLiteral("SELECT feed_url, etag, last_modified, last_error FROM "
                                                "ploxa_feed_refresh_state WHERE channel_id = ?"),
                                 {channelId});
    // No stored state gives a default state with every text empty.
    if (row.Eof())
        return state;
    state.Url = row.FieldStr("feed_url");
    state.ETag = row.FieldStr("etag");
    state.LastModified = row.FieldStr("last_modified");
    state.Error = row.FieldStr("last_error");
    return state;
}

QHash<int, TFeedRefreshState> TFeedStore::AllRefreshStates()
{
    QHash<int, TFeedRefreshState> states;
    for (TRowSet row = Data.OpenQuery(QStringLiteral(
             "SELECT channel_id, feed_url, etag, last_modified, last_error FROM ploxa_feed_refresh_state"));
         !row.Eof(); row.Next())
        states.insert(row.FieldInt("channel_id"),
                      {row.FieldStr("feed_url"), row.FieldStr("etag"), row.FieldStr("last_modified"),
                       row.FieldStr("last_error")});
    return states;
}

TSqlScript TFeedStore::BuildRefreshStateSave(int channelId, const TFeedRefreshState& state) const
{
    // INSERT OR REPLACE rewrites the whole row, and the literal '' for last_error clears a
    // recorded error. Nothing runs here; the caller joins this script with the article inserts.
    return {QStringLiteral("INSERT OR REPLACE INTO ploxa_feed_refresh_state (channel_id, feed_url, etag, "
                           "last_modified, last_error) VALUES (?, ?, ?, ?, '');"),
            {channelId, state.Url, state.ETag, state.LastModified}};
}

void TFeedStore::SaveRefreshError(int channelId, const QString& feedUrl, const QString& error)
{
    // The upsert changes only last_error of an existing row, so validators and feed address stay;
    // a new row gets empty etag and last_modified from the column defaults.
    Data.Exec(
        QStringLiteral("INSERT INTO ploxa_feed_refresh_state (channel_id, feed_url, last_error) VALUES (?, "
                       "?, ?) ON CONFLICT (channel_id) DO UPDATE SET last_error = excluded.last_error"),
        {channelId, feedUrl, error});
}

void TFeedStore::ClearRefreshError(int channelId)
{
    // The last_error <> '' test leaves rows without an error unwritten; a channel with no state
    // row is not affected.
    Data.Exec(QStringLiteral("UPDATE ploxa_feed_refresh_state SET last_error = '' WHERE channel_id = ? AND "
                             "last_error <> ''"),
              {channelId});
}

void TFeedStore::ForgetDeletedChannels()
{
    // Sweeps state rows left by deletes that do not touch this table, such as DeleteChannelRows.
    Data.Exec(QStringLiteral("DELETE FROM ploxa_feed_refresh_state WHERE channel_id NOT IN (SELECT id FROM "
                             "ploxa_rss_channel)"));
}
