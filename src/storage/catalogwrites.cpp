// TDataManager's catalogue writes: one operation per kind of catalogue row.
#include "storage/datamanager.h"

#include "storage/databaseerror.h"

#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <cmath>

namespace {

// Creates a bare object row. In the scripts and bulk texts below it runs just before the row
// insert, which then takes its id from last_insert_rowid().
const char* const ObjectInsert = "INSERT INTO ploxa_object (is_favorite) VALUES (0);";

QString StationInsert(const QString& table, const QString& idValue)
{
    // idValue is either a parameter or last_insert_rowid(). Seventeen placeholders follow it:
    // eight for the station fields and nine for stream_url2 to stream_url10. With idValue set to
    // ?, the id becomes parameter 1 and the fields move up by one.
    return QStringLiteral("INSERT INTO %1 (id, name, stream_url, url, image_url, description, language_id, "
                          "country_id, category_id,                                 stream_url2, "
                          "stream_url3, stream_url4, stream_url5, stream_url6, stream_url7, stream_url8, "
                          "stream_url9, stream_url10)  VALUES (%2, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                          "?, ?, ?, ?);")
        .arg(table, idValue);
}

QString StationUpdate(const QString& table)
{
    // Seventeen assignments in StationValues order, then the id as the eighteenth and last
    // parameter.
    return QStringLiteral(
               "UPDATE %1   SET name = ?     , stream_url = ?     , url = ?     , image_url = ?     "
               ", description = ?     , language_id = ?     , country_id = ?     , category_id = "
               "?     , stream_url2 = ?     , stream_url3 = ?     , stream_url4 = ?     , "
               "stream_url5 = ?     , stream_url6 = ?     , stream_url7 = ?     , stream_url8 = "
               "?     , stream_url9 = ?     , stream_url10 = ? WHERE id = ?;")
        .arg(table);
}

// The station's values in the column order of the insert and update statements (numbered by
// EStationParameter).
TSqlParams StationValues(const TStationRecord& station)
{
    TSqlParams values{station.Name,        station.StreamUrl,  station.Url,       station.ImageUrl,
                      station.Description, station.LanguageId, station.CountryId, station.CategoryId};
    // The alternative urls follow the eight fixed values, giving 17 values in all; stream_url2 is
    // therefore value 9, matching StationFirstAltStreamUrlParameter.
    for (const QString& url : station.AltStreamUrls)
        values.append(url);
    return values;
}

// Leading and trailing blanks and control characters (codes up to 32) removed.
QString TrimControls(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every character up to code 32 counts, the space and all control characters. A tab, a space,
    // News, a space and a newline becomes News, and a text of blanks only becomes empty.
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

// Collects "column = ?" assignments with their values; the SET list never starts with ", ".
class TAssignments
{
public:
    void Add(const char* column, const QVariant& value)
    {
        // Add(a, 1), AddText(b, empty), Add(c, 2) gives the list a = ?, c = ? with the values 1
        // and 2, kept in the order of their placeholders.
        if (!List.isEmpty())
            List += QStringLiteral(", ");
        List += QLatin1String(column) + QStringLiteral(" = ?");
        Values.append(value);
    }
    void AddText(const char* column, const QString& value)
    {
        // Only a non-empty text is assigned, which is how an empty record field leaves the stored
        // column unchanged.
        if (!value.isEmpty())
            Add(column, value);
    }
    bool IsEmpty() const { return List.isEmpty(); }

    QString List;
    TSqlParams Values;
};

} // namespace

void TDataManager::ExecScript(const TSqlScript& script)
{
    // An empty script runs nothing, so an update that collected no assignment executes no
    // statement.
    if (!script.IsEmpty())
        Exec(script.Sql, script.Params);
}

// ---- Media library ----------------------------------------------------------------------

int TDataManager::AddMediaFile(int folderId, const QString& filePath, int track, const QString& comment,
                               const QString& year, const QString& albumName, const QString& artistName,
                               int genreId, const QString& title)
{
    // "a.b.mp3" keeps "a.b": only the last extension goes.
    const QString storedTitle = title.isEmpty() ? QFileInfo(filePath).completeBaseName() : title;
    // The id comes from NewObjectId before the row insert. The file path is stored in the name
    // column and the title in title.
    const int id = NewObjectId();
    Exec(QStringLiteral("INSERT INTO ploxa_media_file (id, folder_id, title, comment, name, album_name, "
                        "artist_name, year_name, track, genre_id)  VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);"),
         {id, folderId, storedTitle, comment, filePath, albumName, artistName, year, track, genreId});
    return id;
}

int TDataManager::AddMediaFolder(int parentId, const QString& path, bool& existed)
{
    const int found = ScalarInt(
        QStringLiteral("SELECT id from ploxa_media_folder WHERE (parent_id = ?)   AND (folder = ?);"),
        {parentId, path});
    // Anything but -1 is taken as the found folder's id. existed is only ever set to true here, so
    // the caller must set it to false beforehand to tell a new folder apart.
    if (found != -1) {
        existed = true;
        return found;
    }
    const int id = NewObjectId();
    Exec(QStringLiteral("INSERT INTO ploxa_media_folder (id, parent_id, folder)  VALUES (?, ?, ?);"),
         {id, parentId, path});
    return id;
}

int TDataManager::AddPlaylist(const QString& name)
{
    const int id = NewObjectId();
    Exec(QStringLiteral("INSERT INTO ploxa_media_playlist (id, name) VALUES (?, ?);"), {id, name});
    return id;
}

void TDataManager::RenamePlaylist(int playlistId, const QString& name)
{
    Exec(QStringLiteral("UPDATE ploxa_media_playlist   SET name = ? WHERE id = ?;"), {name, playlistId});
}

bool TDataManager::AddFileToPlaylist(int fileId, int playlistId)
{
    try {
        const int link = ScalarInt(
            QStringLiteral("SELECT id FROM ploxa_media_file_playlist WHERE playlist_id = ? AND file_id = ?"),
            {playlistId, fileId});
        // A link id of 0 or less counts as no link. A file already in the playlist is not added
        // twice, yet the call still returns true. A database error returns false instead of
        // raising.
        if (link <= 0)
            Exec(
                QStringLiteral("INSERT INTO ploxa_media_file_playlist (playlist_id, file_id) VALUES (?, ?);"),
                {playlistId, fileId});
        return true;
    } catch (const EDatabaseError&) {
        return false;
    }
}

void TDataManager::ReorderPlaylistFiles(int playlistId, const QList<int>& fileIds)
{
    QMap<int, qint64> linkOfFile;
    for (TRowSet row = OpenQuery(QStringLiteral("SELECT id, file_id FROM ploxa_media_file_playlist WHERE "
                                                "playlist_id = ? ORDER BY id"),
                                 {playlistId});
         !row.Eof(); row.Next())
        linkOfFile.insert(row.FieldInt("file_id"), row.FieldInt64("id"));
    QList<int> files;
    QList<qint64> places;
    for (int fileId : fileIds)
        if (linkOfFile.contains(fileId) && !files.contains(fileId)) {
            files.append(fileId);
            places.append(linkOfFile.value(fileId));
        }
    // The listed files' own link ids, sorted, become the places they fill in the order of fileIds.
    // With file 7 at 10, file 8 at 11, file 9 at 12 and fileIds 9, 7, file 9 moves to 10, file 7
    // moves to 12 and file 8 stays at 11.
    std::sort(places.begin(), places.end());
    // Inside one transaction, so a failure rolls back every move and leaves no negative id behind.
    BeginTransaction();
    try {
        // Out of the way first (negative ids are never used), then into the new places.
        for (int fileId : files)
            Exec(QStringLiteral("UPDATE ploxa_media_file_playlist SET id = -id WHERE id = ?"),
                 {linkOfFile.value(fileId)});
        for (qsizetype at = 0; at < files.size(); ++at)
            Exec(QStringLiteral("UPDATE ploxa_media_file_playlist SET id = ? WHERE id = ?"),
                 {places.at(at), -linkOfFile.value(files.at(at))});
        Commit();
    } catch (...) {
        Rollback();
        throw;
    }
}

// ---- Stations ---------------------------------------------------------------------------

int TDataManager::AddRadioStation(const TStationRecord& station)
{
    const int id = NewObjectId();
    // The new id is parameter 1, ahead of the 17 station values.
    Exec(StationInsert(QStringLiteral("ploxa_radio_station"), QStringLiteral("?")),
         TSqlParams{id} + StationValues(station));
    return id;
}

int TDataManager::AddTVStation(const TStationRecord& station)
{
    const int id = NewObjectId();
    Exec(StationInsert(QStringLiteral("ploxa_tv_station"), QStringLiteral("?")),
         TSqlParams{id} + StationValues(station));
    return id;
}

TSqlScript TDataManager::BuildRadioStationInsert(const TStationRecord& station) const
{
    // A two-statement script: the object insert, then the station insert taking its id from
    // last_insert_rowid(), so no id has to be read first. The 17 values are parameters 1 to 17.
    return {QLatin1String(ObjectInsert) +
                StationInsert(QStringLiteral("ploxa_radio_station"), QStringLiteral("last_insert_rowid()")),
            StationValues(station)};
}

TSqlScript TDataManager::BuildTVStationInsert(const TStationRecord& station) const
{
    return {QLatin1String(ObjectInsert) +
                StationInsert(QStringLiteral("ploxa_tv_station"), QStringLiteral("last_insert_rowid()")),
            StationValues(station)};
}

QString TDataManager::RadioStationBulkInsertText()
{
    // The same text as the script above, without values, for TBulkInsert to prepare once and bind
    // per row.
    return QLatin1String(ObjectInsert) +
           StationInsert(QStringLiteral("ploxa_radio_station"), QStringLiteral("last_insert_rowid()"));
}

QString TDataManager::TVStationBulkInsertText()
{
    return QLatin1String(ObjectInsert) +
           StationInsert(QStringLiteral("ploxa_tv_station"), QStringLiteral("last_insert_rowid()"));
}

void TDataManager::UpdateRadioStation(int stationId, const TStationRecord& station)
{
    // The id goes last, after the 17 values, matching WHERE id = ? at the end of the text.
    Exec(StationUpdate(QStringLiteral("ploxa_radio_station")),
         StationValues(station) + TSqlParams{stationId});
}

void TDataManager::UpdateTVStation(int stationId, const TStationRecord& station)
{
    Exec(StationUpdate(QStringLiteral("ploxa_tv_station")), StationValues(station) + TSqlParams{stationId});
}

// ---- Feeds ------------------------------------------------------------------------------

int TDataManager::AddRssChannel(const TRssChannelRecord& channel)
{
    const int id = NewObjectId();
    // RefreshFrequency is stored as given, including the record's default of -1.
    Exec(QStringLiteral("INSERT INTO ploxa_rss_channel (id, rss_url, name, name_override, url, image_url, "
                        "description, notification_rule, refresh_frequency, auth_login, auth_password)  "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);"),
         {id, channel.RssUrl, channel.Name, channel.NameOverride, channel.Url, channel.ImageUrl,
          channel.Description, channel.NotificationRule, channel.RefreshFrequency, channel.AuthLogin,
          channel.AuthPassword});
    return id;
}

TSqlScript TDataManager::BuildRssChannelUpdate(int channelId, const TRssChannelRecord& channel) const
{
    TAssignments set;
    // -1 leaves refresh_frequency out; any other value, 0 included, is written.
    if (channel.RefreshFrequency != -1)
        set.Add("refresh_frequency", channel.RefreshFrequency);
    set.AddText("rss_url", channel.RssUrl);
    // Trimmed before the emptiness test, so a name of blanks cannot blank the stored name.
    set.AddText("name", TrimControls(channel.Name));
    set.AddText("name_override", channel.NameOverride);
    set.AddText("url", channel.Url);
    set.AddText("image_url", channel.ImageUrl);
    set.AddText("description", TrimControls(channel.Description));
    set.AddText("notification_rule", channel.NotificationRule);
    set.AddText("auth_login", channel.AuthLogin);
    set.AddText("auth_password", channel.AuthPassword);
    // With nothing to set, an empty script is returned and ExecScript runs nothing. Otherwise the
    // id is appended as the last parameter, for WHERE id = ?.
    if (set.IsEmpty())
        return {};
    set.Values.append(channelId);
    return {QStringLiteral("UPDATE ploxa_rss_channel SET ") + set.List + QStringLiteral(" WHERE id = ?;"),
            set.Values};
}

void TDataManager::UpdateRssChannel(int channelId, const TRssChannelRecord& channel)
{
    ExecScript(BuildRssChannelUpdate(channelId, channel));
}

TSqlScript TDataManager::BuildRssArticleInsert(const TRssArticleRecord& article) const
{
    // pub_date is NOT NULL: a date that is not a number is stored as 0 rather than failing the
    // whole batch it joins.
    const double date = std::isfinite(article.PubDate) ? article.PubDate : 0.0;
    // Title is stored in the name column, and the article's id comes from the object row inserted
    // just before.
    return {QLatin1String(ObjectInsert) +
                QStringLiteral("INSERT INTO ploxa_rss_article (id, channel_id, name, url, description, tags, "
                               "author_name, author_email, pub_date, enclosure_url, enclosure_type, "
                               "enclosure_size)  VALUES (last_insert_rowid(), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?);"),
            {article.ChannelId, article.Title, article.Url, article.Description, article.Tags,
             article.AuthorName, article.AuthorEmail, date, article.EnclosureUrl, article.EnclosureType,
             article.EnclosureSize}};
}

// ---- Books ------------------------------------------------------------------------------

int TDataManager::GetOrAddBookAuthor(const QString& name)
{
    const int found = ScalarInt(QStringLiteral("SELECT id FROM ploxa_book_author WHERE name = ?"), {name});
    // An author is matched by exact name; any result below 1 means none.
    if (found >= 1)
        return found;
    const int id = NewObjectId();
    Exec(QStringLiteral("INSERT INTO ploxa_book_author (id, name)  VALUES (?, ?);"), {id, name});
    return id;
}

int TDataManager::GetOrAddBookSequence(const QString& name)
{
    // An empty name gives 0, which means no sequence, and adds no row.
    if (name.isEmpty())
        return 0;
    const int found = ScalarInt(QStringLiteral("SELECT id FROM ploxa_book_sequence WHERE name = ?"), {name});
    if (found >= 1)
        return found;
    const int id = NewObjectId();
    Exec(QStringLiteral("INSERT INTO ploxa_book_sequence (id, name) VALUES (?, ?);"), {id, name});
    return id;
}

int TDataManager::GetOrAddBook(int authorId, const QString& title, int numberInSequence, int sequenceId,
                               const QString& url)
{
    // A book is matched by author and title alone; for an existing book, the sequence and url
    // passed here are ignored.
    const int found = ScalarInt(QStringLiteral("SELECT id FROM ploxa_book WHERE author_id = ? AND name = ?"),
                                {authorId, title});
    if (found >= 1)
        return found;
    const int id = NewObjectId();
    // A sequenceId below 1 leaves sequence_id out of the insert, so that column gets its table
    // default. The number in the sequence is stored either way.
    if (sequenceId < 1)
        Exec(QStringLiteral(
                 "INSERT INTO ploxa_book (id, author_id, sequence, name, url) VALUES (?, ?, ?, ?, ?);"),
             {id, authorId, numberInSequence, title, url});
    else
        Exec(QStringLiteral("INSERT INTO ploxa_book (id, author_id, sequence_id, sequence, name, url) VALUES "
                            "(?, ?, ?, ?, ?, ?);"),
             {id, authorId, sequenceId, numberInSequence, title, url});
    return id;
}

// ---- Sites and weather ------------------------------------------------------------------

int TDataManager::GetOrAddSite(const QString& name, const QString& url, const QString& changeRules,
                               bool monitorChanges)
{
    // A site is matched by url alone; the name, rules and monitoring flag of an existing site are
    // not changed.
    const int found = ScalarInt(QStringLiteral("SELECT id FROM ploxa_site WHERE url = ?"), {url});
    if (found >= 1)
        return found;
    const int id = NewObjectId();
    Exec(QStringLiteral(
             "INSERT INTO ploxa_site (id, name, url, monitor_changes, change_rules) VALUES (?, ?, ?, "
             "?, ?);"),
         {id, name, url, monitorChanges ? 1 : 0, changeRules});
    return id;
}

void TDataManager::UpdateSite(int siteId, const TSiteRecord& site)
{
    // monitor_changes is always assigned, so the SET list is never empty, unlike the feed update,
    // and the flag is written on every call.
    TAssignments set;
    set.AddText("name", site.Name);
    set.AddText("url", site.Url);
    set.AddText("change_rules", site.ChangeRules);
    set.AddText("meta_title", site.MetaTitle);
    set.AddText("meta_keywords", site.MetaKeywords);
    set.AddText("meta_description", site.MetaDescription);
    set.Add("monitor_changes", site.MonitorChanges ? 1 : 0);
    set.Values.append(siteId);
    Exec(QStringLiteral("UPDATE ploxa_site SET ") + set.List + QStringLiteral(" WHERE id = ?"), set.Values);
}

int TDataManager::GetOrAddWeatherCity(const QString& name)
{
    // A city is matched by exact name.
    const int found = ScalarInt(QStringLiteral("SELECT id FROM ploxa_weather WHERE name = ?"), {name});
    if (found >= 1)
        return found;
    const int id = NewObjectId();
    Exec(QStringLiteral("INSERT INTO ploxa_weather (id, name) VALUES (?, ?);"), {id, name});
    return id;
}
