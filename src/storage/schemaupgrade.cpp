/*
 * Brings a ploxa SQLite database from one schema version to the next, one version per RunStep
 * call, through the TDataManager it was given. RunStep(n) runs step n and then writes n + 1 to
 * ploxa_db_version, so steps must run in order from the stored version; each relies on the tables
 * the earlier ones left. Steps create tables and indexes, add columns, seed rows and write
 * ploxa_config entries. To change a table's shape, a step copies it to a name with a trailing
 * underscore, drops it, recreates it, refills it from the copy and drops the copy. LanguageId
 * picks the locale-dependent defaults, and failures come out as EDatabaseError.
 */
#include "storage/schemaupgrade.h"

#include "storage/databaseerror.h"
#include "storage/datamanager.h"
#include "storage/schemaseed.h"
#include "util/localeid.h"

#include <QUuid>

namespace {

// Uppercase text of a random UUID in braces, shaped {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}; Step0
// and Step3 store it as the installation id.
QString NewGuid()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// Station columns shared by the radio and TV tables from version 21 on.
QString StationTable(const QString& table)
{
    // Returns only the CREATE statement; callers add indexes after filling the table. Step20
    // builds both station tables from it, so they share the same columns, including ten stream url
    // slots. Rows inserted without an id get one from SQLite, as id is an INTEGER PRIMARY KEY.
    return QStringLiteral("CREATE TABLE %1 (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(250) NOT NULL, "
                          "url VARCHAR(250), stream_url VARCHAR(250) NOT NULL, image_url VARCHAR(250), "
                          "language_id INTEGER, country_id INTEGER, category_id INTEGER, description TEXT, "
                          "stream_url2 VARCHAR(250), stream_url3 VARCHAR(250), stream_url4 VARCHAR(250), "
                          "stream_url5 VARCHAR(250), stream_url6 VARCHAR(250), stream_url7 VARCHAR(250), "
                          "stream_url8 VARCHAR(250), stream_url9 VARCHAR(250), stream_url10 VARCHAR(250))")
        .arg(table);
}

// Step10 creates the weather table in this shape; Step19 rebuilds it as WeatherTableV20.
const char* const WeatherTableV11 =
    "CREATE TABLE ploxa_weather (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(250) NOT NULL, "
    "update_date DATETIME, conditions VARCHAR(250), humidity VARCHAR(250), wind VARCHAR(250), "
    "temp_c VARCHAR(50), icon VARCHAR(50))";

// Same columns plus unit_system, which Step19 sets to 'SI' for every row copied from the older
// table.
const char* const WeatherTableV20 =
    "CREATE TABLE ploxa_weather (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(250) NOT NULL, "
    "update_date DATETIME, conditions VARCHAR(250), humidity VARCHAR(250), wind VARCHAR(250), "
    "temp_c VARCHAR(50), icon VARCHAR(50), unit_system VARCHAR(50))";

} // namespace

// Db is held by reference, so the manager must outlive this object; LanguageId only feeds the
// locale choices below.
TSchemaUpgrade::TSchemaUpgrade(TDataManager& db, int languageId) : Db(db), LanguageId(languageId)
{
}

void TSchemaUpgrade::Exec(const QString& sql)
{
    Db.Exec(sql);
}

// Inserts an entry whose int_value and str_value are both NULL. ploxa_config, as created in Step3,
// has no unique constraint on name, so adding a name twice leaves two rows.
void TSchemaUpgrade::ConfigRow(const QString& name)
{
    Db.Exec(QStringLiteral("INSERT INTO ploxa_config (name) VALUES (?)"), {name});
}

void TSchemaUpgrade::ConfigInt(const QString& name, int value)
{
    Db.Exec(QStringLiteral("INSERT INTO ploxa_config (name, int_value) VALUES (?, ?)"), {name, value});
}

void TSchemaUpgrade::ConfigStr(const QString& name, const QString& value)
{
    Db.Exec(QStringLiteral("INSERT INTO ploxa_config (name, str_value) VALUES (?, ?)"), {name, value});
}

// CREATE TABLE ... AS SELECT copies columns and rows but not the primary key, constraints or
// indexes. Dropping the original then removes its indexes too, which is why rebuilding steps
// create them again. Example: CopyTable("ploxa_weather") makes ploxa_weather_.
void TSchemaUpgrade::CopyTable(const QString& table)
{
    Exec(QStringLiteral("CREATE TABLE %1_ AS SELECT * FROM %1;").arg(table));
}

void TSchemaUpgrade::DropTable(const QString& table)
{
    Exec(QStringLiteral("DROP TABLE %1").arg(table));
}

// Language id that Step3 writes for radio and TV: 65 for the Russian group, 95 for the Ukrainian
// group and 14 for any other group.
int TSchemaUpgrade::LocaleLanguage() const
{
    switch (LocaleGroupOf(LanguageId)) {
    case ELocaleGroup::Russian:
        return 65;
    case ELocaleGroup::Ukrainian:
        return 95;
    case ELocaleGroup::Other:
        break;
    }
    return 14;
}

// Three-letter code that Step17 stores as ui_language; every group other than Russian and
// Ukrainian gets "eng".
QString TSchemaUpgrade::LocaleUiLanguage() const
{
    switch (LocaleGroupOf(LanguageId)) {
    case ELocaleGroup::Russian:
        return QStringLiteral("rus");
    case ELocaleGroup::Ukrainian:
        return QStringLiteral("ukr");
    case ELocaleGroup::Other:
        break;
    }
    return QStringLiteral("eng");
}

// Rebuilds the three per-channel counters from the articles, running one UPDATE per group while
// the query stays open. A channel with no articles has no group and keeps its current values,
// which are 0 when the columns were just added. Example: a channel with three articles, one of
// them read and one with an enclosure url and type audio/mpeg, gets total 3, unread 2, media 1.
void TSchemaUpgrade::RecountChannelCounters()
{
    TRowSet rows = Db.OpenQuery(QStringLiteral(
        "SELECT channel_id     , COUNT(1) AS total_count     , SUM(CASE WHEN is_read = 0 THEN 1 ELSE 0 END) "
        "AS unread_count     , SUM(CASE WHEN (COALESCE(enclosure_url, \"\") <> \"\") AND (enclosure_type "
        "LIKE \"%audio%\") THEN 1 ELSE 0 END) AS media_count  FROM ploxa_rss_article GROUP BY channel_id"));
    for (; !rows.Eof(); rows.Next())
        Db.Exec(QStringLiteral("UPDATE ploxa_rss_channel   SET total_childs_count = ?     , "
                               "unread_childs_count = ?     , media_childs_count = ?   where id = ?"),
                {rows.FieldInt("total_count"), rows.FieldInt("unread_count"), rows.FieldInt("media_count"),
                 rows.FieldInt("channel_id")});
}

// Rebuilds only the unread counter, grouped the same way, so the update trigger created next
// starts from correct counts.
void TSchemaUpgrade::RecountUnreadCounters()
{
    TRowSet rows =
        Db.OpenQuery(QStringLiteral("SELECT channel_id     , SUM(CASE WHEN is_read = 0 THEN 1 ELSE 0 END) AS "
                                    "unread_count  FROM ploxa_rss_article GROUP BY channel_id"));
    for (; !rows.Eof(); rows.Next())
        Db.Exec(QStringLiteral("UPDATE ploxa_rss_channel   SET unread_childs_count = ?   where id = ?"),
                {rows.FieldInt("unread_count"), rows.FieldInt("channel_id")});
}

// Keeps the counters current for articles inserted after a recount. Total gains 1 every time.
// Unread gains 1 when is_read is 0 and nothing when it is 1. Media gains 1 only when the enclosure
// url is non-empty and its type contains "audio". The unread rule assumes is_read is 0 or 1.
void TSchemaUpgrade::CreateArticleInsertTrigger()
{
    Exec(QStringLiteral(
        "CREATE TRIGGER ploxa_rss_article_insert AFTER INSERT ON ploxa_rss_article "
        "BEGIN "
        "UPDATE ploxa_rss_channel SET total_childs_count = total_childs_count + 1 WHERE id = NEW.channel_id; "
        "UPDATE ploxa_rss_channel SET unread_childs_count = unread_childs_count + 1 - NEW.is_read WHERE id = "
        "NEW.channel_id; "
        "UPDATE ploxa_rss_channel SET media_childs_count = media_childs_count + 1 WHERE id = NEW.channel_id "
        "AND COALESCE(NEW.enclosure_url, '') <> '' AND NEW.enclosure_type LIKE '%audio%'; "
        "END;"));
}

// Fires only when is_read changes; unread grows by OLD minus NEW, so 0 to 1 subtracts one and 1 to
// 0 adds one.
void TSchemaUpgrade::CreateArticleUpdateTrigger()
{
    Exec(QStringLiteral("CREATE TRIGGER ploxa_rss_article_update AFTER UPDATE ON ploxa_rss_article "
                        "WHEN OLD.is_read <> NEW.is_read "
                        "BEGIN "
                        "UPDATE ploxa_rss_channel SET unread_childs_count = unread_childs_count + "
                        "OLD.is_read - NEW.is_read WHERE id = NEW.channel_id; "
                        "END;"));
}

// The version is written only after the step returns without throwing. Example: fromVersion 20
// runs Step20 and then stores 21.
void TSchemaUpgrade::RunStep(int fromVersion)
{
    switch (fromVersion) {
    case 0:
        Step0();
        break;
    case 1:
        Step1();
        break;
    case 2:
        Step2();
        break;
    case 3:
        Step3();
        break;
    case 4:
        Step4();
        break;
    case 5:
        Step5();
        break;
    case 6:
        Step6();
        break;
    case 7:
        Step7();
        break;
    case 8:
        Step8();
        break;
    case 9:
        Step9();
        break;
    case 10:
        Step10();
        break;
    case 11:
        Step11();
        break;
    case 12:
        Step12();
        break;
    case 13:
        Step13();
        break;
    case 14:
        Step14();
        break;
    case 15:
        Step15();
        break;
    case 16:
        Step16();
        break;
    case 17:
        Step17();
        break;
    case 18:
        Step18();
        break;
    case 19:
        Step19();
        break;
    case 20:
        Step20();
        break;
    case 21:
        Step21();
        break;
    case 22:
        Step22();
        break;
    case 23:
        Step23();
        break;
    case 24:
        Step24();
        break;
    case 25:
        Step25();
        break;
    case 26:
        Step26();
        break;
    case 27:
        Step27();
        break;
    case 28:
        Step28();
        break;
    case 29:
        Step29();
        break;
    case 30:
        Step30();
        break;
    default:
        // Versions outside 0 to 30 raise before the version row is touched, so a database already
        // at 31 has no step here.
        throw EDatabaseError(QStringLiteral("No schema step from version %1").arg(fromVersion));
    }
    // Every row of ploxa_db_version is set, as the update has no WHERE.
    Db.Exec(QStringLiteral("UPDATE ploxa_db_version SET version = ?"), {fromVersion + 1});
}

// Creates the first schema: a genre list, language tables, a single-row config, bitrate, station,
// stream and station-genre tables for radio and TV, RSS channels and articles, and the is_favorite
// flags in ploxa_object.
void TSchemaUpgrade::Step0()
{
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_music_genre (id INTEGER NOT NULL PRIMARY KEY, code VARCHAR(50) NOT NULL, "
        "name VARCHAR(250), image_index INTEGER NOT NULL)"));
    struct TGenre
    {
        int Id;
        const char* Code;
        const char* Name;
        int Image;
    };
    // Later steps carry these ids forward: Step5 copies them into ploxa_radio_genre, and Step20
    // turns them into radio categories with the same ids and renames id 8.
    static const TGenre genres[] = {
        {1, "70s,80s,90s", "70s,80s,90s", 9},
        {2, "blues", "Blues", 4},
        {3, "classical", "Classical", 5},
        {4, "club", "Club", 14},
        {5, "dance", "Dance", 15},
        {6, "disco", "Disco", 9},
        {7, "electro", "Electro", 9},
        {8, "folklore", "Folklore", 6},
        {9, "hits", "Hits", 16},
        {10, "jazz", "Jazz", 7},
        {11, "lounge", "Lounge", 19},
        {12, "mix", "Mix", 9},
        {13, "pop", "Pop", 8},
        {14, "retro", "Retro", 9},
        {15, "rock", "Rock", 18},
        {16, "shanson", "Shanson", 19},
        {17, "soundtracks", "Soundtracks", 10},
        {18, "talk", "Talk", 22},
        {19, "techno", "Techno", 23},
    };
    for (const TGenre& g : genres)
        Db.Exec(QStringLiteral(
                    "INSERT INTO ploxa_music_genre (id, code, name, image_index)   VALUES (?, ?, ?, ?)"),
                {g.Id, QString::fromUtf8(g.Code), QString::fromUtf8(g.Name), g.Image});
    Exec(QStringLiteral("CREATE TABLE ploxa_radio_language (id INTEGER NOT NULL PRIMARY KEY, name "
                        "VARCHAR(250) NOT NULL, image_index INTEGER)"));
    Exec(QStringLiteral("CREATE TABLE ploxa_tv_language (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(250) "
                        "NOT NULL, image_index INTEGER)"));
    Exec(QStringLiteral("CREATE TABLE ploxa_config (id INTEGER NOT NULL PRIMARY KEY, selected_item INTEGER "
                        "NOT NULL DEFAULT 0, "
                        "played_item INTEGER NOT NULL DEFAULT 0, radio_language INTEGER NOT NULL DEFAULT 0, "
                        "tv_language INTEGER NOT NULL DEFAULT 0, installation_id VARCHAR(50))"));
    // The version-0 config is one wide row with id 1; Step3 drops it and writes name/value rows,
    // so these values do not survive.
    Db.Exec(QStringLiteral("INSERT INTO ploxa_config (id, radio_language, tv_language, installation_id) "
                           "VALUES (1, ?, ?, ?)"),
            {96, 96, NewGuid()});
    // The same four tables are made for "radio" and "tv" by putting the kind into each name, e.g.
    // ploxa_radio_stream and ploxa_tv_stream; only station.language_id differs in its declared
    // type.
    for (const char* kind : {"radio", "tv"}) {
        const QString k = QString::fromLatin1(kind);
        Exec(
            QStringLiteral(
                "CREATE TABLE ploxa_%1_bitrate (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(250) NOT NULL)")
                .arg(k));
        Exec(
            QStringLiteral(
                "CREATE TABLE ploxa_%1_station (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(250) NOT NULL, "
                "url VARCHAR(250) NOT NULL, image_url VARCHAR(250), language_id %2 NOT NULL, description "
                "TEXT)")
                .arg(k, k == QLatin1String("tv") ? QStringLiteral("UNSIGNED INTEGER")
                                                 : QStringLiteral("INTEGER")));
        Exec(
            QStringLiteral(
                "CREATE TABLE ploxa_%1_stream (id INTEGER NOT NULL PRIMARY KEY, station_id INTEGER NOT NULL, "
                "bitrate_id INTEGER NOT NULL, url VARCHAR(250) NOT NULL, stream_type VARCHAR(50))")
                .arg(k));
        Exec(QStringLiteral("CREATE TABLE ploxa_%1_station_genre (id INTEGER NOT NULL PRIMARY KEY, "
                            "station_id INTEGER NOT NULL, "
                            "genre_id INTEGER NOT NULL)")
                 .arg(k));
    }
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_rss_channel (id INTEGER NOT NULL PRIMARY KEY, rss_url VARCHAR(250) NOT NULL, "
        "name VARCHAR(250) NOT NULL, url VARCHAR(250), image_url VARCHAR(250), description TEXT)"));
    // is_read is the flag the counter triggers and recounts read as 0 or 1; enclosure_url and
    // enclosure_type decide which articles count as media.
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_rss_article (id INTEGER NOT NULL PRIMARY KEY, channel_id INTEGER NOT NULL, "
        "name VARCHAR(250) NOT NULL, url VARCHAR(250), pub_date FLOAT NOT NULL DEFAULT 0, description TEXT, "
        "enclosure_url VARCHAR(250), enclosure_type VARCHAR(50), enclosure_size UNSIGNED INTEGER NOT NULL "
        "DEFAULT 0, "
        "media_duration UNSIGNED INTEGER NOT NULL DEFAULT 0, media_play_position UNSIGNED INTEGER NOT NULL "
        "DEFAULT 0, "
        "is_read INTEGER NOT NULL DEFAULT 0)"));
    Exec(QStringLiteral("CREATE TABLE ploxa_object (id INTEGER NOT NULL PRIMARY KEY, is_favorite INTEGER NOT "
                        "NULL DEFAULT 0)"));
}

// Indexes on names and on station links; Step19 drops idx_ploxa_rss_article_channel_name, and
// Step20 drops the station, stream and genre tables together with their indexes.
void TSchemaUpgrade::Step1()
{
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_rss_channel_name ON ploxa_rss_article (name)"));
    Exec(QStringLiteral(
        "CREATE INDEX idx_ploxa_rss_article_channel_name ON ploxa_rss_article (channel_id, name)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_radio_station_name ON ploxa_radio_station (name)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_tv_station_name ON ploxa_tv_station (name)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_radio_stream_station ON ploxa_radio_stream (station_id)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_tv_stream_station ON ploxa_tv_stream (station_id)"));
    Exec(QStringLiteral(
        "CREATE INDEX idx_ploxa_radio_station_genre ON ploxa_radio_station_genre (station_id, genre_id)"));
    Exec(QStringLiteral(
        "CREATE INDEX idx_ploxa_tv_station_genre ON ploxa_tv_station_genre (station_id, genre_id)"));
}

void TSchemaUpgrade::Step2()
{
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_media_folder (id INTEGER NOT NULL PRIMARY KEY, folder VARCHAR(250) NOT NULL)"));
}

void TSchemaUpgrade::Step3()
{
    // The old single-row config is dropped with its values. The new rows take the language from
    // the locale and a fresh installation id, so earlier settings are not carried over.
    DropTable(QStringLiteral("ploxa_config"));
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_config (name VARCHAR(250) NOT NULL, int_value INTEGER, str_value TEXT)"));
    ConfigRow(QStringLiteral("selected_item"));
    ConfigRow(QStringLiteral("played_item"));
    ConfigInt(QStringLiteral("radio_language"), LocaleLanguage());
    ConfigInt(QStringLiteral("tv_language"), LocaleLanguage());
    ConfigRow(QStringLiteral("last_media_folder"));
    ConfigStr(QStringLiteral("installation_id"), NewGuid());
}

void TSchemaUpgrade::Step4()
{
    // Dropping removes every stored folder; the new table adds parent_id for nesting, with 0 as
    // its default.
    DropTable(QStringLiteral("ploxa_media_folder"));
    Exec(QStringLiteral("CREATE TABLE ploxa_media_folder (id INTEGER NOT NULL PRIMARY KEY, parent_id INTEGER "
                        "NOT NULL DEFAULT 0, "
                        "folder TEXT NOT NULL)"));
}

void TSchemaUpgrade::Step5()
{
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_radio_genre (id INTEGER NOT NULL PRIMARY KEY, code VARCHAR(50) NOT NULL, "
        "name VARCHAR(250), image_index INTEGER NOT NULL)"));
    // SELECT * works because both tables declare the same four columns in the same order.
    Exec(QStringLiteral("INSERT INTO ploxa_radio_genre SELECT * FROM ploxa_music_genre;"));
    DropTable(QStringLiteral("ploxa_music_genre"));
}

void TSchemaUpgrade::Step6()
{
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_mp3_genre (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(250) NOT NULL)"));
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_media_file (id INTEGER NOT NULL PRIMARY KEY, folder_id INTEGER NOT NULL, "
        "name TEXT NOT NULL, title VARCHAR(30), album VARCHAR(30), artist VARCHAR(30), year VARCHAR(4), "
        "comment VARCHAR(29), track INTEGER, genre_id INTEGER)"));
    // The index named for the genre covers folder_id and the one named for the folder covers
    // genre_id; files of this version carry them so.
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_media_file_genre ON ploxa_media_file (folder_id)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_media_file_folder ON ploxa_media_file (genre_id)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_media_file_name ON ploxa_media_file (name)"));
}

void TSchemaUpgrade::Step7()
{
    // These tables start empty; Step8 fills them from the media files.
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_media_artist (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(250) NOT NULL)"));
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_media_album (id INTEGER NOT NULL PRIMARY KEY, artist_id INTEGER NOT NULL, "
        "name VARCHAR(250) NOT NULL)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_media_album_artist ON ploxa_media_album (artist_id)"));
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_media_year (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(250) NOT NULL)"));
}

void TSchemaUpgrade::Step8()
{
    // The work is done on a copy so the original can be dropped and recreated with id columns in
    // place of its artist, album and year text.
    CopyTable(QStringLiteral("ploxa_media_file"));
    // Empty or NULL artist, album and year get placeholder text so that every file matches a row
    // in the joins below. Step21 turns the placeholders back into NULL.
    Db.Exec(
        QStringLiteral("UPDATE ploxa_media_file_ SET artist = ? WHERE artist IS NULL OR TRIM(artist) = ''"),
        {QStringLiteral("Unknown artist")});
    Db.Exec(QStringLiteral("UPDATE ploxa_media_file_ SET album = ? WHERE album IS NULL OR TRIM(album) = ''"),
            {QStringLiteral("Unknown album")});
    Db.Exec(QStringLiteral("UPDATE ploxa_media_file_ SET year = ? WHERE year IS NULL OR TRIM(year) = ''"),
            {QStringLiteral("????")});
    {
        // Each block ends its row set before the next statement runs, releasing the query's
        // statement; every distinct artist gets a fresh id from NewObjectId.
        TRowSet rows = Db.OpenQuery(QStringLiteral("SELECT DISTINCT artist FROM ploxa_media_file_"));
        for (; !rows.Eof(); rows.Next())
            Db.Exec(QStringLiteral("INSERT INTO ploxa_media_artist (id, name) VALUES (?, ?);"),
                    {Db.NewObjectId(), rows.FieldStr("artist")});
    }
    {
        // Albums are keyed by artist, so the same album name under two artists becomes two rows,
        // e.g. ("Hits", artist 5) and ("Hits", artist 9).
        TRowSet rows =
            Db.OpenQuery(QStringLiteral("SELECT DISTINCT art.id, fil.album  FROM ploxa_media_file_ fil INNER "
                                        "JOIN ploxa_media_artist art ON fil.artist = art.name"));
        for (; !rows.Eof(); rows.Next())
            Db.Exec(QStringLiteral("INSERT INTO ploxa_media_album (id, artist_id, name) VALUES (?, ?, ?);"),
                    {Db.NewObjectId(), rows.FieldInt("id"), rows.FieldStr("album")});
    }
    {
        TRowSet rows = Db.OpenQuery(QStringLiteral("SELECT DISTINCT year FROM ploxa_media_file_"));
        for (; !rows.Eof(); rows.Next())
            Db.Exec(QStringLiteral("INSERT INTO ploxa_media_year (id, name) VALUES (?, ?);"),
                    {Db.NewObjectId(), rows.FieldStr("year")});
    }
    DropTable(QStringLiteral("ploxa_media_file"));
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_media_file (id INTEGER NOT NULL PRIMARY KEY, folder_id INTEGER NOT NULL, "
        "name TEXT NOT NULL, title VARCHAR(30), album_id INTEGER NOT NULL, artist_id INTEGER NOT NULL, "
        "year_id INTEGER NOT NULL, comment VARCHAR(29), track INTEGER, genre_id INTEGER)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_media_file_genre ON ploxa_media_file (folder_id)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_media_file_folder ON ploxa_media_file (genre_id)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_media_file_name ON ploxa_media_file (name)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_media_file_artist ON ploxa_media_file (artist_id)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_media_file_album ON ploxa_media_file (album_id)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_media_file_year ON ploxa_media_file (year_id)"));
    // Files are linked back by text: the artist by name, the album by name and artist id, the year
    // by name. The inner joins leave out any file whose text has no matching row.
    Exec(QStringLiteral(
        "INSERT INTO ploxa_media_file (id, folder_id, name, title, album_id, artist_id, year_id, comment, "
        "track, genre_id) SELECT fil.id, fil.folder_id, fil.name, fil.title, alb.id, art.id, yer.id, "
        "fil.comment, fil.track, fil.genre_id   FROM ploxa_media_file_ fil INNER JOIN ploxa_media_artist art "
        "ON fil.artist = art.name                              INNER JOIN ploxa_media_album alb  ON "
        "fil.album  = alb.name AND alb.artist_id = art.id                              INNER JOIN "
        "ploxa_media_year yer   ON fil.year   = yer.name"));
    DropTable(QStringLiteral("ploxa_media_file_"));
    // Added with NULL values, like every ConfigRow entry.
    ConfigRow(QStringLiteral("media_folders_mode"));
}

void TSchemaUpgrade::Step9()
{
    // Defaults for general settings; both RSS values are 30.
    ConfigInt(QStringLiteral("autostart"), 0);
    ConfigInt(QStringLiteral("remember_last_seen"), 1);
    ConfigInt(QStringLiteral("send_usage_info"), 1);
    ConfigInt(QStringLiteral("rss_load_amount"), 30);
    ConfigInt(QStringLiteral("rss_refresh_frequency"), 30);
}

void TSchemaUpgrade::Step10()
{
    // Created in its version-11 shape; three cities follow as its first rows.
    Exec(QString::fromLatin1(WeatherTableV11));
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_weather_forecast (id INTEGER NOT NULL PRIMARY KEY, weather_id INTEGER NOT NULL, "
        "day_of_week VARCHAR(250), conditions VARCHAR(250), temp_low_c VARCHAR(50), "
        "temp_high_c VARCHAR(50), icon VARCHAR(50))"));
    // Each city gets a new object id and only a name; its weather columns stay NULL.
    for (const char* city : {"Kyiv", "Moscow", "New York"})
        Db.Exec(QStringLiteral("INSERT INTO ploxa_weather (id, name) VALUES (?, ?)"),
                {Db.NewObjectId(), QString::fromLatin1(city)});
}

void TSchemaUpgrade::Step11()
{
    struct TGenre
    {
        int Id;
        const char* Code;
        const char* Name;
    };
    // The four new genres continue the ids after Step0's 19 and all share image index 9.
    static const TGenre genres[] = {
        {20, "humor", "Humor"}, {21, "world", "World"}, {22, "child", "Child"}, {23, "thematic", "Thematic"}};
    for (const TGenre& g : genres)
        Db.Exec(QStringLiteral(
                    "INSERT INTO ploxa_radio_genre (id, code, name, image_index)   VALUES (?, ?, ?, ?)"),
                {g.Id, QString::fromLatin1(g.Code), QString::fromLatin1(g.Name), 9});
}

void TSchemaUpgrade::Step12()
{
    // Font defaults for descriptions, each stored as a name and a size.
    ConfigStr(QStringLiteral("desc_title_font_name"), QStringLiteral("Times New Roman"));
    ConfigInt(QStringLiteral("desc_title_font_size"), 20);
    ConfigStr(QStringLiteral("desc_body_font_name"), QStringLiteral("Arial"));
    ConfigInt(QStringLiteral("desc_body_font_size"), 12);
}

void TSchemaUpgrade::Step13()
{
    ConfigInt(QStringLiteral("remember_last_played"), 1);
    ConfigInt(QStringLiteral("close_confirmation"), 1);
    ConfigInt(QStringLiteral("tray_notification"), 1);
}

void TSchemaUpgrade::Step14()
{
    // Indexes for folder children and for article look-ups by channel with date or read flag.
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_media_folder_parent ON ploxa_media_folder (parent_id)"));
    Exec(QStringLiteral(
        "CREATE INDEX idx_ploxa_rss_article_channel_pub_date ON ploxa_rss_article (channel_id, pub_date)"));
    Exec(QStringLiteral(
        "CREATE INDEX idx_ploxa_rss_article_channel_read ON ploxa_rss_article (channel_id, is_read)"));
}

void TSchemaUpgrade::Step15()
{
    // The table is rebuilt to add notification_rule, which copied rows get as NULL.
    CopyTable(QStringLiteral("ploxa_rss_channel"));
    DropTable(QStringLiteral("ploxa_rss_channel"));
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_rss_channel (id INTEGER NOT NULL PRIMARY KEY, rss_url VARCHAR(250) NOT NULL, "
        "name VARCHAR(250) NOT NULL, url VARCHAR(250), image_url VARCHAR(250), description TEXT, "
        "notification_rule TEXT)"));
    Exec(QStringLiteral("INSERT INTO ploxa_rss_channel (id, rss_url, name, url, image_url, description)  "
                        "SELECT id, rss_url, name, url, image_url, description    FROM ploxa_rss_channel_"));
    DropTable(QStringLiteral("ploxa_rss_channel_"));
}

void TSchemaUpgrade::Step16()
{
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_site (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(250) NOT NULL, "
        "url VARCHAR(250) NOT NULL, meta_title TEXT, meta_description TEXT, meta_keywords TEXT, "
        "monitor_changes INTEGER NOT NULL DEFAULT 0, change_rules TEXT)"));
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_site_history (id INTEGER NOT NULL PRIMARY KEY, site_id INTEGER NOT NULL, "
        "change_rule TEXT, hash TEXT, check_at DATETIME)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_site_history_site ON ploxa_site_history (site_id)"));
}

void TSchemaUpgrade::Step17()
{
    ConfigStr(QStringLiteral("ui_language"), LocaleUiLanguage());
}

void TSchemaUpgrade::Step18()
{
    // Both entries start as empty text rather than NULL.
    ConfigStr(QStringLiteral("ploxa_login"), QLatin1String(""));
    ConfigStr(QStringLiteral("ploxa_password"), QLatin1String(""));
}

void TSchemaUpgrade::Step19()
{
    // The weather table is rebuilt to add unit_system.
    CopyTable(QStringLiteral("ploxa_weather"));
    DropTable(QStringLiteral("ploxa_weather"));
    Exec(QString::fromLatin1(WeatherTableV20));
    Exec(QStringLiteral("INSERT INTO ploxa_weather (id, name, update_date, conditions, humidity, wind, "
                        "temp_c, icon, unit_system)  SELECT id, name, update_date, conditions, humidity, "
                        "wind, temp_c, icon, 'SI'    FROM ploxa_weather_"));
    DropTable(QStringLiteral("ploxa_weather_"));

    Exec(QStringLiteral(
        "CREATE INDEX idx_ploxa_rss_article_channel_url ON ploxa_rss_article (channel_id, url)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_object ON ploxa_object (is_favorite)"));
    // This index was created in Step1.
    Exec(QStringLiteral("DROP INDEX idx_ploxa_rss_article_channel_name"));

    // The media file table loses folder_id; each file's folder moves to the
    // ploxa_media_file_folder link table below, filled from the copy before the copy is dropped.
    // The indexes are created again because dropping the table removed them.
    CopyTable(QStringLiteral("ploxa_media_file"));
    DropTable(QStringLiteral("ploxa_media_file"));
    Exec(QStringLiteral("CREATE TABLE ploxa_media_file (id INTEGER NOT NULL PRIMARY KEY, name TEXT NOT NULL, "
                        "title VARCHAR(30), album_id INTEGER NOT NULL, artist_id INTEGER NOT NULL, "
                        "year_id INTEGER NOT NULL, comment VARCHAR(29), track INTEGER, genre_id INTEGER)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_media_file_genre ON ploxa_media_file (genre_id)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_media_file_name ON ploxa_media_file (name)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_media_file_artist ON ploxa_media_file (artist_id)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_media_file_album ON ploxa_media_file (album_id)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_media_file_year ON ploxa_media_file (year_id)"));
    Exec(QStringLiteral(
        "INSERT INTO ploxa_media_file (id, name, title, album_id, artist_id, year_id, comment, track, "
        "genre_id) SELECT fil.id, fil.name, fil.title, fil.album_id, fil.artist_id, fil.year_id, "
        "fil.comment, fil.track, fil.genre_id   FROM ploxa_media_file_ fil"));
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_media_file_folder (id INTEGER NOT NULL PRIMARY KEY, folder_id INTEGER NOT NULL, "
        "file_id INTEGER NOT NULL)"));
    // If the unique index cannot be created, an ordinary index under the same name is made instead
    // and the step goes on.
    try {
        Exec(QStringLiteral("CREATE UNIQUE INDEX un_ploxa_media_file_folder ON ploxa_media_file_folder "
                            "(folder_id, file_id)"));
    } catch (const EDatabaseError&) {
        Exec(QStringLiteral(
            "CREATE INDEX un_ploxa_media_file_folder ON ploxa_media_file_folder (folder_id, file_id)"));
    }
    // The link rows get their ids from SQLite, as none is given.
    Exec(QStringLiteral("INSERT INTO ploxa_media_file_folder (folder_id, file_id) SELECT fil.folder_id, "
                        "fil.id   FROM ploxa_media_file_ fil"));
    DropTable(QStringLiteral("ploxa_media_file_"));
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_media_playlist (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(250) NOT NULL, "
        "short_cut_num INTEGER)"));
    Exec(QStringLiteral("CREATE TABLE ploxa_media_file_playlist (id INTEGER NOT NULL PRIMARY KEY, "
                        "playlist_id INTEGER NOT NULL, "
                        "file_id INTEGER NOT NULL)"));
    Exec(QStringLiteral("CREATE UNIQUE INDEX un_ploxa_media_file_playlist ON ploxa_media_file_playlist "
                        "(playlist_id, file_id)"));
}

void TSchemaUpgrade::Step20()
{
    // Adds the book tables, seeds the country and language lists, and rebuilds radio and TV
    // stations as one row per stream with categories. It then writes the locale-dependent country
    // and the new layout settings.
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_book_author (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(250) NOT NULL)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_book_author ON ploxa_book_author (name)"));
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_book_sequence (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(250) NOT NULL)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_book_sequence ON ploxa_book_sequence (name)"));
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_book (id INTEGER NOT NULL PRIMARY KEY, author_id INTEGER NOT NULL, "
        "sequence_id INTEGER, sequence INTEGER, name VARCHAR(250) NOT NULL, url TEXT, file_path TEXT, "
        "is_parsed INTEGER, is_cover_image INTEGER, cover_image TEXT, annotation TEXT)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_book_author_name ON ploxa_book (author_id, name)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_book_sequence_name ON ploxa_book (sequence_id, name)"));

    Exec(QStringLiteral(
        "CREATE TABLE ploxa_country (id INTEGER NOT NULL PRIMARY KEY, code2 VARCHAR(2) NOT NULL, "
        "code3 VARCHAR(3) NOT NULL, name VARCHAR(250) NOT NULL)"));
    // Country ids are assigned by SQLite in seed order; the look-up at the end of this step finds
    // countries by code3, not by id.
    for (const TSeedCountry& c : SeedCountries())
        Db.Exec(QStringLiteral("INSERT INTO ploxa_country (code2, code3, name) VALUES (?, ?, ?);"),
                {QString::fromLatin1(c.Code2), QString::fromLatin1(c.Code3), QString::fromUtf8(c.Name)});
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_language (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(250) NOT NULL)"));
    for (const TSeedRow& l : SeedLanguages())
        Db.Exec(QStringLiteral("INSERT INTO ploxa_language (id, name) VALUES (?, ?)"),
                {l.Id, QString::fromUtf8(l.Name)});
    // The per-kind language tables go; ploxa_language above replaces them with fixed ids.
    DropTable(QStringLiteral("ploxa_radio_language"));
    DropTable(QStringLiteral("ploxa_tv_language"));
    // Radio stations with language id 0 get 7 before the table is copied, so the rebuilt rows
    // carry 7.
    Exec(QStringLiteral("UPDATE ploxa_radio_station SET language_id = 7 WHERE language_id = 0;"));

    // Radio: every stream of an old station becomes a station of its own, named after the station
    // and its bitrate. A stream whose bitrate row is missing keeps the bare station name; a NULL
    // name would fail the NOT NULL column and with it the whole upgrade.
    CopyTable(QStringLiteral("ploxa_radio_station"));
    DropTable(QStringLiteral("ploxa_radio_station"));
    Exec(StationTable(QStringLiteral("ploxa_radio_station")));
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_radio_category (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(250) NOT NULL)"));
    Exec(
        QStringLiteral("INSERT INTO ploxa_radio_category (id, name) SELECT id, name FROM ploxa_radio_genre"));
    // SQLite assigns the new ids. Example: "Jazz FM" with a stream at bitrate "128" becomes "Jazz
    // FM 128"; without a bitrate row, ' ' || NULL is NULL and COALESCE gives '', so the name stays
    // "Jazz FM". The genre join is inner, so a station with no genre link yields no rows and one
    // with two genres yields a station for each.
    Exec(QStringLiteral(
        "INSERT INTO ploxa_radio_station (name, url, stream_url, image_url, language_id, country_id, "
        "category_id, description)  SELECT sta.name || COALESCE(' ' || btr.name, '') name, sta.url, str.url, "
        "sta.image_url, sta.language_id, null, stg.genre_id, sta.description    FROM ploxa_radio_stream str "
        "INNER JOIN ploxa_radio_station_ sta      ON str.station_id = sta.id                                "
        "INNER JOIN ploxa_radio_station_genre stg ON stg.station_id = sta.id                           LEFT "
        "OUTER JOIN ploxa_radio_bitrate btr       ON str.bitrate_id = btr.id;"));
    // The genre table is dropped only after its rows were copied into ploxa_radio_category above.
    for (const char* table : {"ploxa_radio_bitrate", "ploxa_radio_station_", "ploxa_radio_station_genre",
                              "ploxa_radio_stream", "ploxa_radio_genre"})
        DropTable(QString::fromLatin1(table));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_radio_station_name ON ploxa_radio_station (name)"));
    Exec(QStringLiteral(
        "CREATE INDEX idx_ploxa_radio_station_stream_url ON ploxa_radio_station (stream_url)"));
    // These come after the categories copied from the genre list (ids 1 to 23), which keep their
    // ids.
    const TSeedRow categories[] = {{24, "Contemporary"}, {25, "Funk"},     {26, "New Age"}, {27, "Country"},
                                   {28, "Rap/Hip Hop"},  {30, "Soul/R&B"}, {31, "Swing"},   {32, "Religion"},
                                   {33, "Opera"},        {34, "Western"}};
    for (const TSeedRow& c : categories)
        Db.Exec(QStringLiteral("INSERT INTO ploxa_radio_category (id, name) VALUES (?, ?)"),
                {c.Id, QString::fromLatin1(c.Name)});
    // Id 8 came over from the genre list; only its name changes.
    Exec(QStringLiteral("UPDATE ploxa_radio_category SET name = 'Folk' WHERE id = 8;"));

    // TV: one station per stream, keeping the stream's id.
    CopyTable(QStringLiteral("ploxa_tv_station"));
    DropTable(QStringLiteral("ploxa_tv_station"));
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_tv_category (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(250) NOT NULL)"));
    // TV categories are seeded before the station table is filled; every copied TV station gets
    // category 3.
    const TSeedRow tvCategories[] = {{1, "News"},     {2, "Child"},   {3, "Mixed"}, {4, "Cinema"},
                                     {5, "Humor"},    {6, "Sport"},   {7, "Music"}, {8, "Automotive"},
                                     {9, "Business"}, {10, "Science"}};
    for (const TSeedRow& c : tvCategories)
        Db.Exec(QStringLiteral("INSERT INTO ploxa_tv_category (id, name) VALUES (?, ?)"),
                {c.Id, QString::fromLatin1(c.Name)});
    Exec(StationTable(QStringLiteral("ploxa_tv_station")));
    // TV stations keep str.id, so the new ids are those of the old streams; names are built from
    // the bitrate as for radio, and there is no genre join here.
    Exec(QStringLiteral(
        "INSERT INTO ploxa_tv_station (id, name, url, stream_url, image_url, language_id, country_id, "
        "category_id, description)  SELECT str.id, sta.name || COALESCE(' ' || btr.name, '') name, sta.url, "
        "str.url, sta.image_url, sta.language_id, null, 3, sta.description    FROM ploxa_tv_stream str INNER "
        "JOIN ploxa_tv_station_ sta ON str.station_id = sta.id                        LEFT OUTER JOIN "
        "ploxa_tv_bitrate btr ON str.bitrate_id = btr.id;"));
    for (const char* table :
         {"ploxa_tv_bitrate", "ploxa_tv_station_", "ploxa_tv_station_genre", "ploxa_tv_stream"})
        DropTable(QString::fromLatin1(table));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_tv_station_name ON ploxa_tv_station (name)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_tv_station_stream_url ON ploxa_tv_station (stream_url)"));

    // Stays 0 for other locales. For Russian and Ukrainian it is read from ploxa_country, so this
    // must come after the seed above.
    int country = 0;
    switch (LocaleGroupOf(LanguageId)) {
    case ELocaleGroup::Russian:
        country = Db.ScalarInt(QStringLiteral("SELECT id FROM ploxa_country WHERE code3 = 'RUS'"));
        break;
    case ELocaleGroup::Ukrainian:
        country = Db.ScalarInt(QStringLiteral("SELECT id FROM ploxa_country WHERE code3 = 'UKR'"));
        break;
    case ELocaleGroup::Other:
        break;
    }
    ConfigInt(QStringLiteral("radio_country"), country);
    ConfigInt(QStringLiteral("tv_country"), country);
    ConfigInt(QStringLiteral("radio_import_id"), 0);
    ConfigInt(QStringLiteral("tv_import_id"), 0);
    ConfigInt(QStringLiteral("last_selected_mode"), 0);
    ConfigInt(QStringLiteral("last_selected_category"), 0);
    ConfigInt(QStringLiteral("last_selected_item"), 0);
    ConfigStr(QStringLiteral("last_played_class"), QLatin1String(""));
    ConfigInt(QStringLiteral("last_played_item"), 0);
    ConfigStr(QStringLiteral("categories_font_name"), QStringLiteral("Tahoma"));
    ConfigStr(QStringLiteral("items_font_name"), QStringLiteral("Tahoma"));
}

void TSchemaUpgrade::Step21()
{
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_media_genre (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(250) NOT NULL)"));
    // names[i] is stored with id i + 1, e.g. names[0] gets 1 and names[125] gets 126; id 255 is
    // added separately.
    const std::vector<QString>& names = MediaGenreNames();
    for (size_t i = 0; i < names.size(); ++i)
        Db.Exec(QStringLiteral("INSERT INTO ploxa_media_genre (id, name) VALUES (?, ?)"),
                {int(i) + 1, names[i]});
    Db.Exec(QStringLiteral("INSERT INTO ploxa_media_genre (id, name) VALUES (255, ?)"),
            {QStringLiteral("Unclassified")});

    // The rebuilt table holds artist, album and year as text instead of ids and takes folder_id
    // back into the file row.
    CopyTable(QStringLiteral("ploxa_media_file"));
    DropTable(QStringLiteral("ploxa_media_file"));
    Exec(QStringLiteral("CREATE TABLE ploxa_media_file (id INTEGER NOT NULL PRIMARY KEY, name TEXT NOT NULL, "
                        "title VARCHAR(250), folder_id INTEGER NOT NULL, album_name VARCHAR(250), "
                        "artist_name VARCHAR(250), year_name VARCHAR(4), comment TEXT, track INTEGER, "
                        "genre_id INTEGER, rating INTEGER, duration INTEGER)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_media_file_name ON ploxa_media_file (name)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_media_file_genre ON ploxa_media_file (genre_id)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_media_file_folder ON ploxa_media_file (folder_id)"));
    // A file listed in several folders keeps the first one: the new table has one folder per
    // file, and a second row with the same id would fail the whole upgrade.
    Exec(QStringLiteral(
        "INSERT INTO ploxa_media_file (id, name, folder_id, title, album_name, artist_name, year_name, "
        "comment, track, genre_id)  SELECT fil.id, fil.name, mff.folder_id, fil.title, alb.name, art.name, "
        "yer.name, fil.comment, fil.track, fil.genre_id    FROM ploxa_media_file_ fil INNER JOIN "
        "(SELECT file_id, MIN(folder_id) folder_id FROM ploxa_media_file_folder GROUP BY file_id) mff  ON "
        "mff.file_id = fil.id                               INNER JOIN "
        "ploxa_media_artist art ON fil.artist_id = art.id                               INNER JOIN "
        "ploxa_media_album alb  ON fil.album_id  = alb.id                               INNER JOIN "
        "ploxa_media_year yer   ON fil.year_id   = yer.id"));
    // The placeholders written by Step8 become NULL again.
    Exec(
        QStringLiteral("UPDATE ploxa_media_file SET album_name = NULL WHERE album_name = \"Unknown album\""));
    Exec(QStringLiteral(
        "UPDATE ploxa_media_file SET artist_name = NULL WHERE artist_name = \"Unknown artist\""));
    Exec(QStringLiteral("UPDATE ploxa_media_file SET year_name = NULL WHERE year_name = \"????\""));
    // Old genre numbers 0 to 125 move up by one to match the new ids. This must come before the
    // next update, which sends anything outside 1 to 126 to 255; in the other order, an old 0
    // would become 255. Example: 0 becomes 1, 125 becomes 126, 200 becomes 255. A NULL genre_id
    // stays NULL, as NOT (NULL BETWEEN ...) is not true.
    Exec(QStringLiteral(
        "UPDATE ploxa_media_file SET genre_id = genre_id + 1 WHERE genre_id BETWEEN 0 AND 125"));
    Exec(QStringLiteral("UPDATE ploxa_media_file SET genre_id = 255 WHERE NOT (genre_id BETWEEN 1 AND 126)"));
    // The lookup and link tables are dropped only after their data was folded into the new rows.
    for (const char* table : {"ploxa_media_album", "ploxa_media_artist", "ploxa_media_year",
                              "ploxa_media_file_folder", "ploxa_media_file_"})
        DropTable(QString::fromLatin1(table));
    Db.Exec(QStringLiteral("INSERT INTO ploxa_tv_category (id, name) VALUES (?, ?)"),
            {11, QStringLiteral("Documental")});
}

void TSchemaUpgrade::Step22()
{
    // Added columns are NULL for existing rows.
    Exec(QStringLiteral("ALTER TABLE ploxa_rss_channel ADD refresh_frequency INTEGER;"));
    Exec(QStringLiteral("ALTER TABLE ploxa_rss_channel ADD last_refresh_at DATETIME;"));
    Exec(QStringLiteral("ALTER TABLE ploxa_rss_article ADD tags TEXT;"));
    Exec(QStringLiteral("ALTER TABLE ploxa_rss_article ADD author_name VARCHAR(250);"));
    Exec(QStringLiteral("ALTER TABLE ploxa_rss_article ADD author_email VARCHAR(250);"));
}

void TSchemaUpgrade::Step23()
{
    Exec(QStringLiteral("ALTER TABLE ploxa_rss_channel ADD auth_login VARCHAR(250);"));
    Exec(QStringLiteral("ALTER TABLE ploxa_rss_channel ADD auth_password VARCHAR(250);"));
    Exec(QStringLiteral("ALTER TABLE ploxa_rss_channel ADD icon_url VARCHAR(250);"));
    Exec(QStringLiteral("ALTER TABLE ploxa_rss_channel ADD auto_media_download INTEGER;"));
    Exec(QStringLiteral("ALTER TABLE ploxa_rss_channel ADD icon_check_date FLOAT;"));
    Exec(QStringLiteral("ALTER TABLE ploxa_rss_channel ADD last_refresh_date FLOAT;"));
    // Every existing channel gets the current time as text from datetime('now').
    Exec(QStringLiteral("UPDATE ploxa_rss_channel SET last_refresh_date = datetime('now');"));
}

void TSchemaUpgrade::Step24()
{
    // Both station tables get the same two columns.
    for (const char* table : {"ploxa_radio_station", "ploxa_tv_station"}) {
        Exec(QStringLiteral("ALTER TABLE %1 ADD icon_url VARCHAR(250);").arg(QLatin1String(table)));
        Exec(QStringLiteral("ALTER TABLE %1 ADD icon_check_date FLOAT;").arg(QLatin1String(table)));
    }
    Exec(QStringLiteral("ALTER TABLE ploxa_media_file ADD cover_image_last_search FLOAT;"));
    Exec(QStringLiteral("ALTER TABLE ploxa_media_file ADD song_text TEXT;"));
    Exec(QStringLiteral("ALTER TABLE ploxa_media_file ADD song_text_last_search FLOAT;"));
    // Step25 deletes this entry again.
    ConfigInt(QStringLiteral("last_player_volume"), -1);
    ConfigStr(QStringLiteral("save_radio_folder"), QLatin1String(""));
}

void TSchemaUpgrade::Step25()
{
    Exec(QStringLiteral("ALTER TABLE ploxa_rss_channel ADD name_override VARCHAR(250);"));
    Db.Exec(QStringLiteral("DELETE FROM ploxa_config WHERE name = ?"),
            {QStringLiteral("last_player_volume")});
    // SQLite needs a non-NULL default to add a NOT NULL column, so existing rows start at 0 until
    // the recount below.
    Exec(QStringLiteral("ALTER TABLE ploxa_rss_channel ADD media_childs_count INTEGER NOT NULL DEFAULT 0;"));
    Exec(QStringLiteral("ALTER TABLE ploxa_rss_channel ADD total_childs_count INTEGER NOT NULL DEFAULT 0;"));
    Exec(QStringLiteral("ALTER TABLE ploxa_rss_channel ADD unread_childs_count INTEGER NOT NULL DEFAULT 0;"));
    // An article with no enclosure whose url ends in .mp3 or .m4a takes that url as its enclosure,
    // and such enclosures get the type audio/mpeg, so the recount treats them as media. The type
    // update runs second, so it also sees the urls just set. It leaves an article with a NULL
    // enclosure_type unchanged, since NOT LIKE on NULL is not true.
    Exec(QStringLiteral("UPDATE ploxa_rss_article   SET enclosure_url = url WHERE COALESCE(enclosure_url, "
                        "\"\") = \"\"   AND (url LIKE \"%.mp3\" OR url LIKE \"%.m4a\")"));
    Exec(QStringLiteral(
        "UPDATE ploxa_rss_article   SET enclosure_type = \"audio/mpeg\" WHERE enclosure_type NOT LIKE "
        "\"%audio%\"   AND ((enclosure_url LIKE \"%.mp3\") OR (enclosure_url LIKE \"%.m4a\"))"));
    // The recount sets the totals for existing articles; the insert trigger created after it adds
    // only for later articles.
    RecountChannelCounters();
    CreateArticleInsertTrigger();
    Exec(QStringLiteral(
        "CREATE TABLE ploxa_rss_article_bookmark (id INTEGER NOT NULL PRIMARY KEY, article_id INTEGER NOT "
        "NULL, "
        "position INTEGER NOT NULL, time_str VARCHAR(8) NOT NULL, description TEXT NOT NULL)"));
    Exec(QStringLiteral(
        "CREATE INDEX idx_ploxa_rss_article_bookmark_article ON ploxa_rss_article_bookmark (article_id)"));
}

void TSchemaUpgrade::Step26()
{
    Exec(QStringLiteral("UPDATE ploxa_rss_article   SET enclosure_url = url WHERE COALESCE(enclosure_url, "
                        "\"\") = \"\"   AND (url LIKE \"%.mp3\" OR url LIKE \"%.m4a\")"));
    Exec(QStringLiteral(
        "UPDATE ploxa_rss_article   SET enclosure_type = \"audio/mpeg\" WHERE enclosure_type NOT LIKE "
        "\"%audio%\"   AND ((enclosure_url LIKE \"%.mp3\") OR (enclosure_url LIKE \"%.m4a\"))"));
    RecountChannelCounters();
    // Each drop is tried on its own, so a missing trigger does not stop the others. Only the
    // insert trigger is made again here, so no update trigger exists until Step27.
    for (const char* trigger :
         {"ploxa_rss_article_insert", "ploxa_rss_article_update", "ploxa_rss_article_delete"}) {
        try {
            Exec(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(trigger)));
        } catch (const EDatabaseError&) {
            // A file that never had this trigger is fine.
        }
    }
    CreateArticleInsertTrigger();
}

void TSchemaUpgrade::Step27()
{
    ConfigRow(QStringLiteral("cache_folder"));
    ConfigRow(QStringLiteral("media_content_folder"));
    // Unread counts are rebuilt before the update trigger starts adjusting them.
    RecountUnreadCounters();
    CreateArticleUpdateTrigger();
}

void TSchemaUpgrade::Step28()
{
    // Step27 created this trigger; if it is absent the drop raises and the step fails before the
    // version is written.
    Exec(QStringLiteral("DROP TRIGGER ploxa_rss_article_update"));
    CreateArticleUpdateTrigger();
}

void TSchemaUpgrade::Step29()
{
    // Both settings start at -1.
    ConfigInt(QStringLiteral("wind_speed"), -1);
    ConfigInt(QStringLiteral("degrees_system"), -1);
}

void TSchemaUpgrade::Step30()
{
    // Each station category loads its stations by category at start; without these every
    // category's load reads the whole station table.
    Exec(
        QStringLiteral("CREATE INDEX idx_ploxa_radio_station_category ON ploxa_radio_station (category_id)"));
    Exec(QStringLiteral("CREATE INDEX idx_ploxa_tv_station_category ON ploxa_tv_station (category_id)"));
}
