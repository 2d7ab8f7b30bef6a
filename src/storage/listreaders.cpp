#include "storage/listreaders.h"

#include "storage/datamanager.h"

TRowSet ReadFeedChannelRows(TDataManager& db)
{
    return db.OpenQuery(QStringLiteral("SELECT * FROM ploxa_rss_channel"));
}

TRowSet ReadPlaylistRows(TDataManager& db)
{
    return db.OpenQuery(QStringLiteral("SELECT * FROM ploxa_media_playlist"));
}

TRowSet ReadMediaFolderRows(TDataManager& db)
{
    return db.OpenQuery(QStringLiteral("SELECT * FROM ploxa_media_folder"));
}

TRowSet ReadStationRow(TDataManager& db, bool radio, int stationId)
{
    return db.OpenQuery(
        radio
            ? QStringLiteral("SELECT sta.*  FROM ploxa_radio_station sta WHERE sta.id = ? ORDER BY sta.name")
            : QStringLiteral("SELECT sta.*  FROM ploxa_tv_station sta WHERE sta.id = ? ORDER BY sta.name"),
        {stationId});
}
