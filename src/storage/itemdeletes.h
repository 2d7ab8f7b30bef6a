#pragma once
// Removing the rows behind listed items. Each call runs in the caller's transaction (the
// window deletes a selection inside one); rows of the id registry (ploxa_object) stay.
class TDataManager;

void DeleteStationRow(TDataManager& db, bool radio, int stationId);
// The site with its change history.
void DeleteSiteRows(TDataManager& db, int siteId);
void DeleteBookRow(TDataManager& db, int bookId);
// The channel with its articles.
void DeleteChannelRows(TDataManager& db, int channelId);
// The author with their books.
void DeleteBookAuthorRows(TDataManager& db, int authorId);
void DeleteArticleBookmarkRow(TDataManager& db, int bookmarkId);
// The city with its forecast days.
void DeleteWeatherCityRows(TDataManager& db, int cityId);
// The playlist with its file links (the files stay).
void DeletePlaylistRows(TDataManager& db, int playlistId);
// One file's link to a playlist (the file stays in the library).
void RemoveFileFromPlaylist(TDataManager& db, int playlistId, int fileId);
