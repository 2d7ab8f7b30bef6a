/*
 * Deletes the database rows behind one listed item, child rows first and the parent row last, one
 * Exec per statement and no transaction of its own.
 */
#include "storage/itemdeletes.h"

#include "storage/datamanager.h"

void DeleteStationRow(TDataManager& db, bool radio, int stationId)
{
    db.Exec(radio ? QStringLiteral("DELETE FROM ploxa_radio_station WHERE id = ?")
                  : QStringLiteral("DELETE FROM ploxa_tv_station WHERE id = ?"),
            {stationId});
}

void DeleteSiteRows(TDataManager& db, int siteId)
{
    // If the second delete fails, only the caller's transaction brings back the history rows
    // already removed.
    db.Exec(QStringLiteral("DELETE FROM ploxa_site_history WHERE site_id = ?"), {siteId});
    db.Exec(QStringLiteral("DELETE FROM ploxa_site WHERE id = ?"), {siteId});
}

void DeleteBookRow(TDataManager& db, int bookId)
{
    db.Exec(QStringLiteral("DELETE FROM ploxa_book WHERE id = ?"), {bookId});
}

void DeleteChannelRows(TDataManager& db, int channelId)
{
    // Unlike TFeedStore::DeleteChannel this leaves the channel's ploxa_feed_refresh_state row;
    // TFeedStore::ForgetDeletedChannels removes such rows.
    db.Exec(QStringLiteral("DELETE FROM ploxa_rss_article WHERE channel_id = ?"), {channelId});
    db.Exec(QStringLiteral("DELETE FROM ploxa_rss_channel WHERE id = ?"), {channelId});
}

void DeleteBookAuthorRows(TDataManager& db, int authorId)
{
    db.Exec(QStringLiteral("DELETE FROM ploxa_book WHERE author_id = ?"), {authorId});
    db.Exec(QStringLiteral("DELETE FROM ploxa_book_author WHERE id = ?"), {authorId});
}

void DeleteArticleBookmarkRow(TDataManager& db, int bookmarkId)
{
    db.Exec(QStringLiteral("DELETE FROM ploxa_rss_article_bookmark WHERE id = ?"), {bookmarkId});
}

void DeleteWeatherCityRows(TDataManager& db, int cityId)
{
    db.Exec(QStringLiteral("DELETE FROM ploxa_weather_forecast WHERE weather_id = ?"), {cityId});
    db.Exec(QStringLiteral("DELETE FROM ploxa_weather WHERE id = ?"), {cityId});
}

void DeletePlaylistRows(TDataManager& db, int playlistId)
{
    db.Exec(QStringLiteral("DELETE FROM ploxa_media_file_playlist WHERE playlist_id = ?"), {playlistId});
    db.Exec(QStringLiteral("DELETE FROM ploxa_media_playlist WHERE id = ?"), {playlistId});
}

void RemoveFileFromPlaylist(TDataManager& db, int playlistId, int fileId)
{
    // Removes every link row that pairs this file with this playlist.
    db.Exec(QStringLiteral("DELETE FROM ploxa_media_file_playlist WHERE playlist_id = ? AND file_id = ?"),
            {playlistId, fileId});
}
