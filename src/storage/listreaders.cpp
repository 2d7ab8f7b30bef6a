/*
 * Holds the read-only queries the window's category lists are built from; each returns rows or a
 * small tally and leaves item creation to the caller.
 */
#include "storage/listreaders.h"

#include "storage/datamanager.h"

#include <utility>

TRowSet ReadFeedChannelRows(TDataManager& db)
{
    return db.OpenQuery(QStringLiteral("SELECT * FROM ploxa_rss_channel"));
}

QHash<int, int> ReadStationCounts(TDataManager& db, bool radio)
{
    QHash<int, int> counts;
    // Grouping gives one entry per category that has stations; a category with none has no key,
    // and QHash::value then returns 0.
    TRowSet rows = db.OpenQuery(radio ? QStringLiteral("SELECT category_id, COUNT(*) AS stations FROM "
                                                       "ploxa_radio_station GROUP BY category_id")
                                      : QStringLiteral("SELECT category_id, COUNT(*) AS stations FROM "
                                                       "ploxa_tv_station GROUP BY category_id"));
    for (; !rows.Eof(); rows.Next())
        counts.insert(rows.FieldInt("category_id"), rows.FieldInt("stations"));
    return counts;
}

TRowSet ReadPlaylistRows(TDataManager& db)
{
    return db.OpenQuery(QStringLiteral("SELECT * FROM ploxa_media_playlist"));
}

TRowSet ReadPlaylistFileRows(TDataManager& db, int playlistId)
{
    // The inner join skips links whose file row is gone; ordering by the link id gives the order
    // files were added, the order ReorderPlaylistFiles keeps.
    return db.OpenQuery(
        QStringLiteral("SELECT fil.*  FROM ploxa_media_file_playlist plf INNER JOIN ploxa_media_file fil "
                       "ON plf.file_id = fil.id WHERE plf.playlist_id = ? ORDER BY plf.id"),
        {playlistId});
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

TRowSet ReadPlayedItemRow(TDataManager& db, const QString& className, int id)
{
    // Class names map to statements with an exact, case-sensitive match, so "TPloxaMediaFile" with
    // id 7 reads the media file row with id 7.
    static const std::pair<const char*, const char*> statements[] = {
        {"TPloxaRadioStation", "SELECT sta.*  FROM ploxa_radio_station sta WHERE sta.id = ?"},
        {"TPloxaTVStation", "SELECT sta.*  FROM ploxa_tv_station sta WHERE sta.id = ?"},
        {"TPloxaRSSArticle", "SELECT art.*  FROM ploxa_rss_article art WHERE art.id = ?"},
        {"TPloxaMediaFile", "SELECT fil.*  FROM ploxa_media_file fil WHERE fil.id = ?"},
    };
    for (const auto& [name, statement] : statements)
        if (className == QLatin1String(name))
            return db.OpenQuery(QString::fromLatin1(statement), {id});
    // A statement that yields no rows, so an unknown class still gets a TRowSet the caller can
    // test with Eof.
    return db.OpenQuery(QStringLiteral("SELECT 1 WHERE 0"));
}
