// The schema history: a new file's exact content, and older files upgraded to the same result.
#include "schemafixtures.h"
#include "storage/databaseerror.h"
#include "storage/datamanager.h"
#include "support/temphome.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Passed as the language id whenever a test does not exercise locale choice. The locale table
// below shows that this id yields interface language "eng" and country 0.
constexpr int English = 1033;

// Splits a space-separated list of names and drops empty pieces, so doubled or trailing spaces
// where string literals join add no blank names. For example, "id  name " gives {"id", "name"}.
QStringList Split(const char* names)
{
    return QString::fromLatin1(names).split(' ', Qt::SkipEmptyParts);
}

// Reduces TableColumns entries such as "pub_date FLOAT NN =0" to their first word. Tests can then
// compare column names and their order without types, defaults or flags.
QStringList ColumnNames(const QStringList& columns)
{
    QStringList names;
    for (const QString& column : columns)
        names << column.section(' ', 0, 0);
    return names;
}

// Reads config names in rowid order, so the comparisons that use it check the order the rows were
// stored in, not only which rows exist.
QStringList ConfigNames(TCustomDataManager& db)
{
    QStringList names;
    for (TRowSet rows = db.OpenQuery("SELECT name FROM ploxa_config ORDER BY rowid"); !rows.Eof();
         rows.Next())
        names << rows.FieldStr("name");
    return names;
}

// Builds a fresh file in its own temporary home and compares every table's column names, in column
// order, with the list below.
TEST(Schema, NewFileHasExactlyTheCurrentTablesAndColumns)
{
    TempHome home;
    TDataManager db(nullptr, home.Path(), English);
    // The radio and TV station tables share this exact column list, so one string serves both
    // entries below.
    const char* station =
        "id name url stream_url image_url language_id country_id category_id description "
        "stream_url2 stream_url3 stream_url4 stream_url5 stream_url6 stream_url7 stream_url8 "
        "stream_url9 stream_url10 icon_url icon_check_date";
    const QMap<QString, QStringList> expected = {
        {"ploxa_book", Split("id author_id sequence_id sequence name url file_path is_parsed is_cover_image "
                             "cover_image annotation")},
        {"ploxa_book_author", Split("id name")},
        {"ploxa_book_sequence", Split("id name")},
        {"ploxa_config", Split("name int_value str_value")},
        {"ploxa_country", Split("id code2 code3 name")},
        {"ploxa_db_version", Split("id version")},
        {"ploxa_language", Split("id name")},
        {"ploxa_media_file", Split("id name title folder_id album_name artist_name year_name comment track "
                                   "genre_id rating duration cover_image_last_search song_text "
                                   "song_text_last_search")},
        {"ploxa_media_file_playlist", Split("id playlist_id file_id")},
        {"ploxa_media_folder", Split("id parent_id folder")},
        {"ploxa_media_genre", Split("id name")},
        {"ploxa_media_playlist", Split("id name short_cut_num")},
        {"ploxa_mp3_genre", Split("id name")},
        {"ploxa_object", Split("id is_favorite")},
        {"ploxa_radio_category", Split("id name")},
        {"ploxa_radio_station", Split(station)},
        {"ploxa_rss_article",
         Split("id channel_id name url pub_date description enclosure_url enclosure_type "
               "enclosure_size media_duration media_play_position is_read tags "
               "author_name author_email")},
        {"ploxa_rss_article_bookmark", Split("id article_id position time_str description")},
        {"ploxa_rss_channel", Split("id rss_url name url image_url description notification_rule "
                                    "refresh_frequency last_refresh_at auth_login auth_password icon_url "
                                    "auto_media_download icon_check_date last_refresh_date name_override "
                                    "media_childs_count total_childs_count unread_childs_count")},
        {"ploxa_site",
         Split("id name url meta_title meta_description meta_keywords monitor_changes change_rules")},
        {"ploxa_site_history", Split("id site_id change_rule hash check_at")},
        {"ploxa_tv_category", Split("id name")},
        {"ploxa_tv_station", Split(station)},
        {"ploxa_weather", Split("id name update_date conditions humidity wind temp_c icon unit_system")},
        {"ploxa_weather_forecast", Split("id weather_id day_of_week conditions temp_low_c temp_high_c icon")},
    };
    // Comparing the key lists first reports any missing or extra table. The loop then uses
    // value(), which gives an empty list for an absent table, so such a table also fails its own
    // check, and streaming the table name labels each failure.
    const QMap<QString, QStringList> actual = TableColumns(db);
    EXPECT_EQ(actual.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(ColumnNames(actual.value(it.key())), it.value()) << it.key().toStdString();

    // A few declared forms that callers rely on.
    EXPECT_TRUE(actual["ploxa_rss_article"].contains("pub_date FLOAT NN =0"));
    // Each form is the exact TableColumns text: the declared type, NN for NOT NULL, then = and the
    // default as declared. A column that lost its default or its NOT NULL fails here even though
    // its name still matches.
    EXPECT_TRUE(actual["ploxa_rss_channel"].contains("unread_childs_count INTEGER NN =0"));
    EXPECT_TRUE(actual["ploxa_media_folder"].contains("parent_id INTEGER NN =0"));
    EXPECT_TRUE(actual["ploxa_object"].contains("is_favorite INTEGER NN =0"));
}

// Each value is the Indexes text "[unique ]table(columns)". Only indexes made by CREATE INDEX are
// compared, because the helper skips those SQLite makes for constraints.
TEST(Schema, NewFileHasExactlyTheCurrentIndexesAndTriggers)
{
    TempHome home;
    TDataManager db(nullptr, home.Path(), English);
    const QMap<QString, QString> expected = {
        {"idx_ploxa_book_author", "ploxa_book_author(name)"},
        {"idx_ploxa_book_author_name", "ploxa_book(author_id, name)"},
        {"idx_ploxa_book_sequence", "ploxa_book_sequence(name)"},
        {"idx_ploxa_book_sequence_name", "ploxa_book(sequence_id, name)"},
        {"idx_ploxa_media_file_folder", "ploxa_media_file(folder_id)"},
        {"idx_ploxa_media_file_genre", "ploxa_media_file(genre_id)"},
        {"idx_ploxa_media_file_name", "ploxa_media_file(name)"},
        {"idx_ploxa_media_folder_parent", "ploxa_media_folder(parent_id)"},
        {"idx_ploxa_object", "ploxa_object(is_favorite)"},
        {"idx_ploxa_radio_station_category", "ploxa_radio_station(category_id)"},
        {"idx_ploxa_radio_station_name", "ploxa_radio_station(name)"},
        {"idx_ploxa_radio_station_stream_url", "ploxa_radio_station(stream_url)"},
        {"idx_ploxa_rss_article_bookmark_article", "ploxa_rss_article_bookmark(article_id)"},
        {"idx_ploxa_rss_article_channel_pub_date", "ploxa_rss_article(channel_id, pub_date)"},
        {"idx_ploxa_rss_article_channel_read", "ploxa_rss_article(channel_id, is_read)"},
        {"idx_ploxa_rss_article_channel_url", "ploxa_rss_article(channel_id, url)"},
        {"idx_ploxa_rss_channel_name", "ploxa_rss_article(name)"},
        {"idx_ploxa_site_history_site", "ploxa_site_history(site_id)"},
        {"idx_ploxa_tv_station_category", "ploxa_tv_station(category_id)"},
        {"idx_ploxa_tv_station_name", "ploxa_tv_station(name)"},
        {"idx_ploxa_tv_station_stream_url", "ploxa_tv_station(stream_url)"},
        {"un_ploxa_media_file_playlist", "unique ploxa_media_file_playlist(playlist_id, file_id)"},
    };
    EXPECT_EQ(Indexes(db), expected);
    // Exactly two triggers exist, both on articles. The counter test below checks that they keep
    // the per-channel totals equal to a recount.
    EXPECT_EQ(Triggers(db), QStringList({"ploxa_rss_article_insert", "ploxa_rss_article_update"}));
}

TEST(Schema, NewFileIsSeededWithTheBindingIdsAndConfigRows)
{
    TempHome home;
    TDataManager db(nullptr, home.Path(), English);
    EXPECT_EQ(db.ScalarInt("SELECT COUNT(*) FROM ploxa_radio_category"), 33);
    // There are 33 categories and no id 29, so category ids have gaps and cannot be taken as 1 to
    // 33.
    EXPECT_EQ(db.ScalarInt("SELECT COUNT(*) FROM ploxa_radio_category WHERE id = 29"), 0);
    EXPECT_EQ(db.ScalarStr("SELECT name FROM ploxa_radio_category WHERE id = 8"), "Folk");
    EXPECT_EQ(db.ScalarStr("SELECT name FROM ploxa_radio_category WHERE id = 1"), "70s,80s,90s");
    EXPECT_EQ(db.ScalarStr("SELECT name FROM ploxa_radio_category WHERE id = 30"), "Soul/R&B");
    // Concatenating in id order pins all TV category names and their order in a single check.
    EXPECT_EQ(
        db.ScalarStr("SELECT group_concat(name, '|') FROM (SELECT name FROM ploxa_tv_category ORDER BY id)"),
        "News|Child|Mixed|Cinema|Humor|Sport|Music|Automotive|Business|Science|Documental");
    EXPECT_EQ(db.ScalarInt("SELECT COUNT(*) FROM ploxa_language"), 57);
    EXPECT_EQ(db.ScalarStr("SELECT name FROM ploxa_language WHERE id = 95"), "Ukrainian");
    EXPECT_EQ(db.ScalarInt("SELECT COUNT(*) FROM ploxa_country"), 237);
    EXPECT_EQ(db.ScalarStr("SELECT name FROM ploxa_country WHERE id = 26"), "Cote D'ivoire");
    // The two codes and the name run together: "RU", then "RUS", then "Russian Federation".
    EXPECT_EQ(db.ScalarStr("SELECT code2 || code3 || name FROM ploxa_country WHERE id = 104"),
              "RURUSRussian Federation");
    EXPECT_EQ(db.ScalarStr("SELECT code3 FROM ploxa_country WHERE id = 127"), "UKR");
    EXPECT_EQ(db.ScalarStr("SELECT code3 FROM ploxa_country WHERE id = 237"), "ESH");
    EXPECT_EQ(db.ScalarInt("SELECT COUNT(*) FROM ploxa_media_genre"), 127);
    EXPECT_EQ(db.ScalarStr("SELECT name FROM ploxa_media_genre WHERE id = 1"), "Blues");
    EXPECT_EQ(db.ScalarStr("SELECT name FROM ploxa_media_genre WHERE id = 126"), "Dance Hall");
    // There are 127 genres, yet ids 1, 126 and 255 all exist, so the seeded ids are not contiguous
    // up to 255.
    EXPECT_EQ(db.ScalarStr("SELECT name FROM ploxa_media_genre WHERE id = 255"), "Unclassified");
    // Three weather rows are seeded, ids 1 to 3, each with unit_system SI.
    EXPECT_EQ(db.ScalarStr("SELECT group_concat(id || unit_system, ',') FROM ploxa_weather"), "1SI,2SI,3SI");
    EXPECT_EQ(db.ScalarInt("SELECT COUNT(*) FROM ploxa_radio_station"), 0);

    // The full seeded config list in storage order. It holds 38 names, the count that the
    // newer-file test expects to stay unchanged.
    EXPECT_EQ(
        ConfigNames(db),
        Split("selected_item played_item radio_language tv_language last_media_folder installation_id "
              "media_folders_mode autostart remember_last_seen send_usage_info rss_load_amount "
              "rss_refresh_frequency desc_title_font_name desc_title_font_size desc_body_font_name "
              "desc_body_font_size remember_last_played close_confirmation tray_notification ui_language "
              "ploxa_login ploxa_password radio_country tv_country radio_import_id tv_import_id "
              "last_selected_mode last_selected_category last_selected_item last_played_class "
              "last_played_item categories_font_name items_font_name save_radio_folder cache_folder "
              "media_content_folder wind_speed degrees_system"));
    // Only the form of installation_id can be checked: an upper-case GUID of 8-4-4-4-12 hex digits
    // in braces.
    EXPECT_TRUE(db.GetConfigStr("installation_id")
                    .contains(QRegularExpression(
                        "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$")));
    // ploxa_login is seeded as empty text, not NULL, while cache_folder has both value columns
    // NULL. These two checks keep that difference.
    EXPECT_EQ(db.ScalarInt("SELECT COUNT(*) FROM ploxa_config WHERE name = 'ploxa_login' AND str_value = ''"),
              1);
    EXPECT_EQ(
        db.ScalarInt("SELECT COUNT(*) FROM ploxa_config WHERE name = 'cache_folder' AND str_value IS NULL "
                     "AND int_value IS NULL"),
        1);
}

// One row of the locale table. LanguageId goes to the manager's constructor, Language is the
// expected radio and TV language, UiLanguage is the expected ui_language text, and Country is the
// expected radio and TV country id.
struct TLocaleCase
{
    int LanguageId;
    int Language;
    const char* UiLanguage;
    int Country;
};

class SchemaLocale : public ::testing::TestWithParam<TLocaleCase>
{
};

TEST_P(SchemaLocale, LocaleGroupPicksLanguageCountryAndInterface)
{
    const TLocaleCase c = GetParam();
    TempHome home;
    TDataManager db(nullptr, home.Path(), c.LanguageId);
    EXPECT_EQ(db.GetConfigInt("radio_language"), c.Language);
    EXPECT_EQ(db.GetConfigInt("tv_language"), c.Language);
    EXPECT_EQ(db.GetConfigStr("ui_language"), c.UiLanguage);
    EXPECT_EQ(db.ScalarInt("SELECT int_value FROM ploxa_config WHERE name = 'radio_country'"), c.Country);
    EXPECT_EQ(db.ScalarInt("SELECT int_value FROM ploxa_config WHERE name = 'tv_country'"), c.Country);
}

// Several language ids fall into one group. The first four all yield language 65, "rus" and
// country 104, the row seeded as RU/RUS. 1058 yields language 95, seeded as Ukrainian, and country
// 127, whose code3 is UKR. The last two yield 14, "eng" and country 0.
INSTANTIATE_TEST_SUITE_P(Groups, SchemaLocale,
                         ::testing::Values(TLocaleCase{1049, 65, "rus", 104},
                                           TLocaleCase{2092, 65, "rus", 104},
                                           TLocaleCase{2115, 65, "rus", 104},
                                           TLocaleCase{3098, 65, "rus", 104},
                                           TLocaleCase{1058, 95, "ukr", 127}, TLocaleCase{1031, 14, "eng", 0},
                                           TLocaleCase{1033, 14, "eng", 0}));

// Each parameter is a starting schema version that MakeDatabaseAtVersion builds.
class SchemaFromOlderVersion : public ::testing::TestWithParam<int>
{
};

// Two separate homes are needed because both managers use the same file name inside their folder.
// The upgraded file must report version 31 and match the fresh file's columns, indexes and
// triggers exactly.
TEST_P(SchemaFromOlderVersion, ReachesTheSameSchemaAsANewFile)
{
    TempHome fresh;
    TempHome old;
    MakeDatabaseAtVersion(old.Path(), GetParam());
    TDataManager upgraded(nullptr, old.Path(), English);
    TDataManager created(nullptr, fresh.Path(), English);
    EXPECT_EQ(upgraded.Version(), 31);
    EXPECT_EQ(TableColumns(upgraded), TableColumns(created));
    EXPECT_EQ(Indexes(upgraded), Indexes(created));
    EXPECT_EQ(Triggers(upgraded), Triggers(created));
}

// The starting points spread across the history. They include 29 and 30, just below the current
// 31, so both long upgrade chains and single steps are covered.
INSTANTIATE_TEST_SUITE_P(Versions, SchemaFromOlderVersion, ::testing::Values(1, 8, 15, 20, 25, 26, 29, 30));

// Upgrading from 29 must append exactly wind_speed and degrees_system after the existing config
// rows, keep the rest in place, and store -1 as degrees_system's int_value.
TEST(SchemaUpgrade, Version29OnlyGainsTheTwoWeatherRows)
{
    TempHome home;
    MakeDatabaseAtVersion(home.Path(), 29);
    // The raw handle lives in its own scope, so it is gone before the upgrading manager opens the
    // same file. It confirms the file really is at 29 and records the config names before the
    // upgrade.
    QStringList before;
    {
        TRawDatabase raw(home.Path());
        EXPECT_EQ(raw.Version(), 29);
        before = ConfigNames(raw);
    }
    TDataManager db(nullptr, home.Path(), English);
    EXPECT_EQ(ConfigNames(db), before + QStringList({"wind_speed", "degrees_system"}));
    EXPECT_EQ(db.ScalarInt("SELECT int_value FROM ploxa_config WHERE name = 'degrees_system'"), -1);
}

// Rows are written through the raw handle in the version-20 layout, where streams, bitrates,
// genres and media tags live in side tables. The upgrade must fold them into the current columns.
TEST(SchemaUpgrade, Version20StationsSplitPerStreamAndMediaFilesKeepTheirTags)
{
    TempHome home;
    MakeDatabaseAtVersion(home.Path(), 20);
    {
        TRawDatabase raw(home.Path());
        raw.Exec(
            "INSERT INTO ploxa_radio_bitrate (id, name) VALUES (1, '128 kbps'), (2, '64 kbps');"
            "INSERT INTO ploxa_radio_station (id, name, url, image_url, language_id, description) "
            "  VALUES (1, 'Alpha', 'http://alpha', 'img', 0, 'desc'), (2, 'Beta', 'http://beta', NULL, 14, "
            "NULL);"
            "INSERT INTO ploxa_radio_stream (id, station_id, bitrate_id, url) VALUES "
            "  (1, 1, 1, 'http://alpha/128'), (2, 1, 2, 'http://alpha/64'), (3, 2, 9, 'http://beta/s');"
            "INSERT INTO ploxa_radio_station_genre (id, station_id, genre_id) VALUES (1, 1, 15), (2, 2, 10);"
            "INSERT INTO ploxa_tv_bitrate (id, name) VALUES (1, 'HQ');"
            "INSERT INTO ploxa_tv_station (id, name, url, language_id) VALUES (1, 'Gamma', 'http://gamma', "
            "14);"
            "INSERT INTO ploxa_tv_stream (id, station_id, bitrate_id, url) VALUES (7, 1, 1, "
            "'mms://gamma/hq');"
            "INSERT INTO ploxa_media_artist (id, name) VALUES (10, 'Unknown artist'), (11, 'Band');"
            "INSERT INTO ploxa_media_album (id, artist_id, name) VALUES (20, 11, 'Record'), (21, 10, "
            "'Unknown album');"
            "INSERT INTO ploxa_media_year (id, name) VALUES (30, '?\?\?\?'), (31, '1999');"
            "INSERT INTO ploxa_media_file (id, name, title, album_id, artist_id, year_id, comment, track, "
            "genre_id) VALUES "
            "  (100, '/m/a.mp3', 'A', 20, 11, 31, 'c', 1, 0),"
            "  (101, '/m/b.mp3', 'B', 21, 10, 30, NULL, 2, 200),"
            "  (102, '/m/c.mp3', 'C', 20, 11, 31, NULL, 3, 17);"
            "INSERT INTO ploxa_media_file_folder (folder_id, file_id) VALUES (5, 100), (5, 101), (6, 102), "
            "(9, 100);");
    }
    // Constructing the manager on the version-20 file runs the upgrade.
    TDataManager db(nullptr, home.Path(), English);

    // Each old stream becomes its own station row, and stream_url takes the stream's url. A known
    // bitrate name is appended to the station name. Alpha's language 0 turns into 7 while Beta's
    // 14 stays. category_id comes from the station's genre row: 15 for Alpha, 10 for Beta.
    QStringList stations;
    for (TRowSet rows = db.OpenQuery("SELECT * FROM ploxa_radio_station ORDER BY stream_url"); !rows.Eof();
         rows.Next())
        stations << QStringLiteral("%1|%2|%3|%4")
                        .arg(rows.FieldStr("name"), rows.FieldStr("stream_url"))
                        .arg(rows.FieldInt("language_id"))
                        .arg(rows.FieldInt("category_id"));
    // A stream without a known bitrate keeps the bare station name.
    EXPECT_EQ(stations, QStringList({"Alpha 128 kbps|http://alpha/128|7|15",
                                     "Alpha 64 kbps|http://alpha/64|7|15", "Beta|http://beta/s|14|10"}));
    // The TV stream's id 7 becomes the station id, so the lookup uses 7 and not the old station id
    // 1. No genre row was given for TV, and the category comes out as 3.
    EXPECT_EQ(
        db.ScalarStr(
            "SELECT name || '|' || stream_url || '|' || category_id FROM ploxa_tv_station WHERE id = 7"),
        "Gamma HQ|mms://gamma/hq|3");

    struct TFile
    {
        int Id;
        const char* Expected;
    };
    const TFile files[] = {
        {100, "5|Record|Band|1999|1"}, {101, "5|-|-|-|255"}, {102, "6|Record|Band|1999|18"}};
    for (const TFile& f : files)
        EXPECT_EQ(
            db.ScalarStr(
                "SELECT folder_id || '|' || IFNULL(album_name, '-') || '|' || IFNULL(artist_name, '-') "
                "|| '|' || IFNULL(year_name, '-') || '|' || genre_id FROM ploxa_media_file WHERE id = ?",
                {f.Id}),
            f.Expected)
            << f.Id;
}

// The upgrade from 25 must derive audio enclosures and per-channel counters from the articles
// inserted here.
TEST(SchemaUpgrade, Version25ArticlesGetAudioEnclosuresAndCounters)
{
    TempHome home;
    MakeDatabaseAtVersion(home.Path(), 25);
    {
        TRawDatabase raw(home.Path());
        raw.Exec("INSERT INTO ploxa_rss_channel (id, rss_url, name) VALUES (1, 'http://a/rss', 'A'), (2, "
                 "'http://b/rss', 'B'),"
                 "  (3, 'http://c/rss', 'C');"
                 "INSERT INTO ploxa_rss_article (channel_id, name, url, enclosure_url, enclosure_type, "
                 "is_read) VALUES"
                 "  (1, 'plain', 'http://a/1.html', NULL, NULL, 0),"
                 "  (1, 'linked mp3', 'http://a/2.mp3', NULL, 'video/x', 1),"
                 "  (1, 'enclosure', 'http://a/3', 'http://a/3.m4a', 'text/plain', 0),"
                 "  (2, 'audio', 'http://b/1', 'http://b/1.ogg', 'audio/ogg', 0);");
    }
    TDataManager db(nullptr, home.Path(), English);
    // 'linked mp3' had no enclosure but its url ends in .mp3. The url is copied into
    // enclosure_url, and its 'video/x' type is replaced by audio/mpeg.
    EXPECT_EQ(
        db.ScalarStr(
            "SELECT enclosure_url || ' ' || enclosure_type FROM ploxa_rss_article WHERE name = 'linked mp3'"),
        "http://a/2.mp3 audio/mpeg");
    // 'enclosure' points at an .m4a file, so its 'text/plain' type becomes audio/mpeg.
    EXPECT_EQ(db.ScalarStr("SELECT enclosure_type FROM ploxa_rss_article WHERE name = 'enclosure'"),
              "audio/mpeg");
    const char* counters =
        "SELECT total_childs_count || '/' || unread_childs_count || '/' || media_childs_count "
        "FROM ploxa_rss_channel WHERE id = ?";
    // Channel 1 has 3 articles: 2 unread ('plain', 'enclosure') and 2 with audio ('linked mp3',
    // 'enclosure'), which gives 3/2/2. Channel 2's single unread ogg article gives 1/1/1.
    EXPECT_EQ(db.ScalarStr(counters, {1}), "3/2/2");
    EXPECT_EQ(db.ScalarStr(counters, {2}), "1/1/1");
    EXPECT_EQ(db.ScalarStr(counters, {3}), "0/0/0"); // a channel without articles keeps its counters
}

// Drives the insert and update triggers with random data and compares the stored counters of each
// channel with a recount from the articles.
TEST(SchemaUpgrade, ArticleTriggersKeepCountersEqualToARecount)
{
    TempHome home;
    TDataManager db(nullptr, home.Path(), English);
    db.Exec("INSERT INTO ploxa_rss_channel (id, rss_url, name) VALUES (1, 'u1', 'one'), (2, 'u2', 'two')");
    // A fixed seed makes all the random choices repeat on every run, so any failure reproduces.
    QRandomGenerator random(42);
    db.BeginTransaction();
    for (int i = 0; i < 300; ++i) {
        // kind 0 leaves enclosure_url NULL, 1 stores empty text, 2 stores a url typed audio/mpeg,
        // and 3 stores a url typed video/mp4. Only kind 2 meets the recount's media rule.
        const int kind = int(random.bounded(4));
        db.Exec(
            "INSERT INTO ploxa_rss_article (channel_id, name, enclosure_url, enclosure_type, is_read) "
            "VALUES (?, ?, ?, ?, ?)",
            {int(random.bounded(2)) + 1, QString::number(i),
             kind == 0 ? QVariant() : QVariant(kind == 1 ? QString() : QStringLiteral("http://x/%1").arg(i)),
             kind == 3 ? QStringLiteral("video/mp4") : QStringLiteral("audio/mpeg"), int(random.bounded(2))});
    }
    db.Commit();
    // The updates set random read flags on random ids 1 to 300, the ids the 300 inserts take in
    // this fresh table. Many of these updates write a value the row already holds.
    for (int i = 0; i < 400; ++i)
        db.Exec("UPDATE ploxa_rss_article SET is_read = ? WHERE id = ?",
                {int(random.bounded(2)), int(random.bounded(300)) + 1});
    // Marking read twice changes nothing the second time.
    db.Exec("UPDATE ploxa_rss_article SET is_read = 1 WHERE id = 1");
    db.Exec("UPDATE ploxa_rss_article SET is_read = 1 WHERE id = 1");

    for (int channel : {1, 2}) {
        const QString stored =
            db.ScalarStr("SELECT total_childs_count || '/' || unread_childs_count || '/' || "
                         "media_childs_count FROM ploxa_rss_channel WHERE id = ?",
                         {channel});
        // SUM(is_read = 0) counts unread rows because the comparison yields 1 or 0. An article
        // counts as media only with a non-empty enclosure url and a type containing "audio".
        const QString recount =
            db.ScalarStr("SELECT COUNT(*) || '/' || SUM(is_read = 0) || '/' || "
                         "SUM(COALESCE(enclosure_url, '') <> '' AND enclosure_type LIKE '%audio%') "
                         "FROM ploxa_rss_article WHERE channel_id = ?",
                         {channel});
        EXPECT_EQ(stored, recount) << channel;
    }
}

// A step that fails part-way must leave the whole upgrade undone.
TEST(SchemaUpgrade, AFailingStepLeavesTheFileAsItWas)
{
    TempHome home;
    MakeDatabaseAtVersion(home.Path(), 25);
    {
        TRawDatabase raw(home.Path());
        // Step 25 creates this table; its presence makes the step fail half-way.
        raw.Exec("CREATE TABLE ploxa_rss_article_bookmark (x INTEGER)");
    }
    // Constructing the manager runs the upgrade, and the failure reaches the caller as
    // EDatabaseError.
    EXPECT_THROW(TDataManager(nullptr, home.Path(), English), EDatabaseError);
    TRawDatabase raw(home.Path());
    // Three checks show that the upgrade's changes did not persist: the version is still 25, there
    // is no name_override column, and the last_player_volume row survives, a name absent from a
    // fresh file's config list.
    EXPECT_EQ(raw.Version(), 25);
    EXPECT_FALSE(ColumnNames(TableColumns(raw)["ploxa_rss_channel"]).contains("name_override"));
    EXPECT_EQ(raw.ScalarInt("SELECT COUNT(*) FROM ploxa_config WHERE name = 'last_player_volume'"), 1);
    EXPECT_FALSE(raw.InTransaction());
}

// A file whose version is above 31 is opened without running any step. The version stays 32, and
// the 38 config rows a version-31 file holds are neither added to nor removed.
TEST(SchemaUpgrade, ANewerFileIsUsedUnchanged)
{
    TempHome home;
    MakeDatabaseAtVersion(home.Path(), 31);
    {
        TRawDatabase raw(home.Path());
        raw.Exec("UPDATE ploxa_db_version SET version = 32");
    }
    TDataManager db(nullptr, home.Path(), English);
    EXPECT_EQ(db.Version(), 32);
    EXPECT_EQ(db.ScalarInt("SELECT COUNT(*) FROM ploxa_config"), 38);
}

} // namespace
