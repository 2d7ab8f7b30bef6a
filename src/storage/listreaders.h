#pragma once
// The queries behind the category lists the window fills at start and after an insert; the
// caller walks the rows and makes the items (items sit above storage).
#include "storage/rowset.h"

#include <QHash>

class TDataManager;

TRowSet ReadFeedChannelRows(TDataManager& db);
TRowSet ReadPlaylistRows(TDataManager& db);
// The file rows of a playlist in the order they were added to it.
TRowSet ReadPlaylistFileRows(TDataManager& db, int playlistId);
TRowSet ReadMediaFolderRows(TDataManager& db);
// The number of stations of each category id (radio or TV table).
QHash<int, int> ReadStationCounts(TDataManager& db, bool radio);
// The one station of that id (radio or TV table); no row when it is gone.
TRowSet ReadStationRow(TDataManager& db, bool radio, int stationId);
// The row of one played item by the class name the player remembers it under
// ("TPloxaRadioStation", "TPloxaTVStation", "TPloxaRSSArticle", "TPloxaMediaFile"); no row for
// another class or a row that is gone.
TRowSet ReadPlayedItemRow(TDataManager& db, const QString& className, int id);
