// Catalogue writes on a real ploxa.db: ids from the registry, natural-key lookups, partial
// updates, and batches of built inserts.
#include "storage/datamanager.h"
#include "storage/itemdeletes.h"
#include "storage/listreaders.h"
#include "support/temphome.h"

#include <gtest/gtest.h>

namespace {

// Language passed to every TDataManager in this file.
constexpr int English = 1033;

// Each test gets a fresh temporary home, and so a freshly created ploxa.db.
class CatalogWritesTest : public ::testing::Test
{
protected:
    // Counting ploxa_object rows tells whether a write registered new ids.
    int Objects() { return Db.ScalarInt("SELECT COUNT(*) FROM ploxa_object"); }
    // ScalarInt gives -1 when no row matches, so an id missing from the registry never compares
    // equal for a positive id.
    bool IsObject(int id) { return Db.ScalarInt("SELECT id FROM ploxa_object WHERE id = ?", {id}) == id; }

    TempHome Home;
    // Declared after Home, so the home exists when the manager opens its file there.
    TDataManager Db{nullptr, Home.Path(), English};
};

// Each field is picked to catch text spliced into SQL: an embedded double quote, an apostrophe,
// and values equal to column names such as url and name.
TStationRecord SampleStation()
{
    TStationRecord station;
    station.Name = "Radio \"Quoted\" FM";
    station.StreamUrl = "http://example.org/it's-live.mp3";
    station.Url = "url"; // equal to a column name: must stay a text
    // This value is empty rather than unset, and it must be stored as an empty text, not NULL.
    station.ImageUrl = "";
    station.Description = "name";
    station.LanguageId = 14;
    station.CountryId = 233;
    station.CategoryId = 10;
    // Alternative stream index i lands in column stream_url(i+2): index 0 goes to stream_url2 and
    // index 8 to stream_url10, while the indices between stay empty text.
    station.AltStreamUrls[0] = "http://example.org/low.mp3";
    station.AltStreamUrls[8] = "http://example.org/tenth.mp3";
    return station;
}

TEST_F(CatalogWritesTest, MediaFilesFoldersAndPlaylists)
{
    bool existed = false;
    // Parent 0 makes a top-level folder; existed reports whether the folder was found rather than
    // added.
    const int root = Db.AddMediaFolder(0, "/music", existed);
    EXPECT_FALSE(existed);
    EXPECT_TRUE(IsObject(root));
    const int objects = Objects();
    // The same parent and path return the same id without writing anything, so the object count is
    // unchanged.
    EXPECT_EQ(Db.AddMediaFolder(0, "/music", existed), root);
    EXPECT_TRUE(existed);
    EXPECT_EQ(Objects(), objects) << "an existing folder writes nothing";
    bool otherExisted = false;
    // The lookup key includes the parent, so the same path under root is a separate folder.
    const int nested = Db.AddMediaFolder(root, "/music", otherExisted);
    EXPECT_NE(nested, root);
    EXPECT_FALSE(otherExisted);

    // With no title given, the title comes from the file name without its last extension:
    // /music/a.b.mp3 gives a.b.
    const int untitled = Db.AddMediaFile(root, "/music/a.b.mp3", 3, "c", "1999", "Al", "Ar", 18, "");
    // A given title is kept, and an empty album is stored as empty text, not NULL.
    const int titled = Db.AddMediaFile(root, "/music/x.mp3", 1, "", "", "", "", 0, "Given");
    {
        TRowSet row = Db.OpenQuery("SELECT * FROM ploxa_media_file WHERE id = ?", {untitled});
        ASSERT_FALSE(row.Eof());
        EXPECT_EQ(row.FieldStr("title"), "a.b");
        EXPECT_EQ(row.FieldStr("name"), "/music/a.b.mp3");
        EXPECT_EQ(row.FieldStr("year_name"), "1999");
        EXPECT_EQ(row.FieldInt("folder_id"), root);
        EXPECT_EQ(row.FieldInt("genre_id"), 18);
    }
    EXPECT_EQ(Db.ScalarStr("SELECT title FROM ploxa_media_file WHERE id = ?", {titled}), "Given");
    EXPECT_EQ(
        Db.ScalarInt("SELECT COUNT(*) FROM ploxa_media_file WHERE album_name = '' AND id = ?", {titled}), 1);

    const int playlist = Db.AddPlaylist("Mix");
    EXPECT_TRUE(IsObject(playlist));
    // Linking the same file twice succeeds both times but leaves only one link row.
    EXPECT_TRUE(Db.AddFileToPlaylist(untitled, playlist));
    EXPECT_TRUE(Db.AddFileToPlaylist(untitled, playlist));
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM ploxa_media_file_playlist"), 1);
    EXPECT_TRUE(Db.ScalarStr("SELECT short_cut_num FROM ploxa_media_playlist").isEmpty());
    // The new name equals a column name and must still be stored as text.
    Db.RenamePlaylist(playlist, "name");
    EXPECT_EQ(Db.ScalarStr("SELECT name FROM ploxa_media_playlist WHERE id = ?", {playlist}), "name");

    // Dropping the link table forces the insert to fail, which shows up as false instead of an
    // exception.
    Db.Exec("DROP TABLE ploxa_media_file_playlist");
    EXPECT_FALSE(Db.AddFileToPlaylist(titled, playlist)) << "errors are swallowed and reported as false";
}

// A playlist lists its files in the order they were added; removing one link leaves the
// file and the other playlists alone; deleting the playlist drops its links only.
TEST_F(CatalogWritesTest, PlaylistLinksKeepTheirOrderAndGoOneByOne)
{
    bool existed = false;
    const int folder = Db.AddMediaFolder(0, "/music", existed);
    QList<int> files;
    for (const char* name : {"/music/c.mp3", "/music/a.mp3", "/music/b.mp3"})
        files << Db.AddMediaFile(folder, name, 0, "", "", "", "", 0, "");
    const int mix = Db.AddPlaylist("Mix");
    const int other = Db.AddPlaylist("It's mine");
    // Files are linked in the order 2, 0, 1, which matches neither id nor name order, so the
    // read-back order can only come from the order of linking.
    for (int index : {2, 0, 1})
        ASSERT_TRUE(Db.AddFileToPlaylist(files[index], mix));
    ASSERT_TRUE(Db.AddFileToPlaylist(files[0], other));
    // Collects the file ids of a playlist in the order its rows are read.
    const auto order = [&](int playlist) {
        QList<int> ids;
        for (TRowSet row = ReadPlaylistFileRows(Db, playlist); !row.Eof(); row.Next())
            ids << row.FieldInt("id");
        return ids;
    };
    EXPECT_EQ(order(mix), (QList<int>{files[2], files[0], files[1]}));

    // Removing the link from Mix leaves the file itself and its link in the other playlist.
    RemoveFileFromPlaylist(Db, mix, files[0]);
    EXPECT_EQ(order(mix), (QList<int>{files[2], files[1]}));
    EXPECT_EQ(order(other), QList<int>{files[0]});
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM ploxa_media_file"), 3);
    RemoveFileFromPlaylist(Db, mix, files[0]); // gone already: nothing happens

    // Deleting Mix removes its row and its links, while the other playlist and its one link stay.
    DeletePlaylistRows(Db, mix);
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM ploxa_media_playlist"), 1);
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM ploxa_media_file_playlist"), 1);
    EXPECT_EQ(Db.ScalarStr("SELECT name FROM ploxa_media_playlist"), "It's mine");
}

TEST_F(CatalogWritesTest, StationsKeepQuotesAndColumnNamesAsText)
{
    TStationRecord station = SampleStation();
    // Radio and TV stations go through the same checks, each with its own add and update methods.
    for (const bool radio : {true, false}) {
        SCOPED_TRACE(radio ? "radio" : "tv");
        const QString table = radio ? "ploxa_radio_station" : "ploxa_tv_station";
        const int id = radio ? Db.AddRadioStation(station) : Db.AddTVStation(station);
        EXPECT_TRUE(IsObject(id));
        // The table name is one of two fixed literals; the id is bound.
        TRowSet row = Db.OpenQuery("SELECT * FROM " + table + " WHERE id = ?", {id});
        ASSERT_FALSE(row.Eof());
        EXPECT_EQ(row.FieldStr("name"), station.Name);
        EXPECT_EQ(row.FieldStr("stream_url"), station.StreamUrl);
        EXPECT_EQ(row.FieldStr("url"), "url");
        EXPECT_EQ(row.FieldStr("description"), "name");
        EXPECT_EQ(row.FieldInt("country_id"), 233);
        EXPECT_EQ(row.FieldStr("stream_url2"), "http://example.org/low.mp3");
        EXPECT_EQ(row.FieldStr("stream_url10"), "http://example.org/tenth.mp3");
        // The empty alternative and the empty image URL are stored as empty texts, while icon_url,
        // which the record does not set, stays NULL.
        EXPECT_FALSE(row.FieldIsNull("stream_url5")) << "an empty alternative stays the empty text";
        EXPECT_FALSE(row.FieldIsNull("image_url"));
        EXPECT_TRUE(row.FieldIsNull("icon_url"));

        TStationRecord edited = station;
        edited.Name = "stream_url"; // rewritten as text, not copied from the column
        // A cleared alternative overwrites the stored one with empty text, not NULL.
        edited.AltStreamUrls[0].clear();
        edited.CategoryId = 3;
        radio ? Db.UpdateRadioStation(id, edited) : Db.UpdateTVStation(id, edited);
        TRowSet after = Db.OpenQuery("SELECT * FROM " + table + " WHERE id = ?", {id});
        EXPECT_EQ(after.FieldStr("name"), "stream_url");
        EXPECT_EQ(after.FieldInt("category_id"), 3);
        EXPECT_FALSE(after.FieldIsNull("stream_url2"));
        EXPECT_EQ(after.FieldStr("stream_url2"), "");
    }
}

TEST_F(CatalogWritesTest, BuiltInsertsRunAsOneBatchAndOwnTheirObjectIds)
{
    TRssChannelRecord channel;
    channel.RssUrl = "http://example.org/feed";
    channel.Name = "Feed";
    channel.RefreshFrequency = 15;
    const int channelId = Db.AddRssChannel(channel);
    EXPECT_EQ(Db.ScalarInt("SELECT refresh_frequency FROM ploxa_rss_channel WHERE id = ?", {channelId}), 15);

    // The four built inserts are collected into one script and run in a single call.
    TSqlScript batch;
    TRssArticleRecord article;
    article.ChannelId = channelId;
    article.Title = "First \"one\"";
    article.Url = "http://example.org/1";
    // A fractional pub date checks that the value is stored as a floating-point number.
    article.PubDate = 45000.75;
    article.EnclosureUrl = "http://example.org/1.mp3";
    article.EnclosureType = "audio/mpeg";
    // 5000000000 does not fit in 32 bits, so this checks that the size is kept as a 64-bit value.
    article.EnclosureSize = 5000000000LL;
    batch.Append(Db.BuildRssArticleInsert(article));
    article.Title = "Second";
    article.Url = "http://example.org/2";
    // The second article has no enclosure, so only one of the two counts as media.
    article.EnclosureUrl.clear();
    batch.Append(Db.BuildRssArticleInsert(article));
    batch.Append(Db.BuildRadioStationInsert(SampleStation()));
    batch.Append(Db.BuildTVStationInsert(SampleStation()));

    const int objects = Objects();
    // The whole batch runs inside one transaction.
    Db.BeginTransaction();
    Db.ExecScript(batch);
    Db.Commit();

    // Two articles and two stations make four new registry objects.
    EXPECT_EQ(Objects(), objects + 4);
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM ploxa_rss_article a JOIN ploxa_object o ON o.id = a.id"), 2);
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM ploxa_radio_station s JOIN ploxa_object o ON o.id = s.id"),
              1);
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM ploxa_tv_station s JOIN ploxa_object o ON o.id = s.id"), 1);
    // Each insert took the id of the object insert right before it: all four ids differ.
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(DISTINCT id) FROM (SELECT id FROM ploxa_rss_article UNION ALL "
                           "SELECT id FROM ploxa_radio_station UNION ALL SELECT id FROM ploxa_tv_station)"),
              4);
    TRowSet first = Db.OpenQuery("SELECT * FROM ploxa_rss_article WHERE url = 'http://example.org/1'");
    EXPECT_EQ(first.FieldStr("name"), "First \"one\"");
    EXPECT_DOUBLE_EQ(first.FieldFloat("pub_date"), 45000.75);
    EXPECT_EQ(first.FieldInt64("enclosure_size"), 5000000000LL);
    // is_read was never given and reads 0.
    EXPECT_EQ(first.FieldInt("is_read"), 0);
    // The article triggers kept the channel's counters.
    TRowSet counters = Db.OpenQuery("SELECT * FROM ploxa_rss_channel WHERE id = ?", {channelId});
    // Two articles, both unread, one of them with an enclosure, give counts of 2, 2 and 1.
    EXPECT_EQ(counters.FieldInt("total_childs_count"), 2);
    EXPECT_EQ(counters.FieldInt("unread_childs_count"), 2);
    EXPECT_EQ(counters.FieldInt("media_childs_count"), 1);
}

TEST_F(CatalogWritesTest, ChannelUpdateWritesOnlyWhatIsGiven)
{
    TRssChannelRecord channel;
    channel.RssUrl = "http://example.org/feed";
    channel.Name = "Old";
    channel.Description = "Old description";
    channel.AuthLogin = "user";
    const int id = Db.AddRssChannel(channel);

    // A record with nothing set builds an empty script.
    EXPECT_TRUE(Db.BuildRssChannelUpdate(id, TRssChannelRecord()).IsEmpty());

    TRssChannelRecord rename;
    // Surrounding blanks, tabs and line breaks are trimmed, and only the given field appears in
    // the statement, with the id bound last.
    rename.Name = " \t New name\r\n";
    const TSqlScript script = Db.BuildRssChannelUpdate(id, rename);
    EXPECT_EQ(script.Sql, "UPDATE ploxa_rss_channel SET name = ? WHERE id = ?;");
    EXPECT_EQ(script.Params, TSqlParams({"New name", id}));

    // A name of blanks trims to nothing and leaves the stored name alone.
    TRssChannelRecord blanks;
    blanks.Name = "   ";
    blanks.RefreshFrequency = 0;
    // This text equals a column name and must be stored as text.
    blanks.ImageUrl = "description";
    // The rename runs first, so the blank name that follows has a stored name to leave alone.
    Db.UpdateRssChannel(id, rename);
    Db.UpdateRssChannel(id, blanks);
    TRowSet row = Db.OpenQuery("SELECT * FROM ploxa_rss_channel WHERE id = ?", {id});
    EXPECT_EQ(row.FieldStr("name"), "New name");
    EXPECT_EQ(row.FieldInt("refresh_frequency"), 0);
    EXPECT_EQ(row.FieldStr("image_url"), "description");
    // Fields set in neither update keep their stored values.
    EXPECT_EQ(row.FieldStr("description"), "Old description");
    EXPECT_EQ(row.FieldStr("auth_login"), "user");
}

TEST_F(CatalogWritesTest, BooksAreFoundByTheirStoredText)
{
    // Looking up the same author text returns the stored id.
    const int author = Db.GetOrAddBookAuthor("Leo Tolstoy");
    EXPECT_EQ(Db.GetOrAddBookAuthor("Leo Tolstoy"), author);
    EXPECT_NE(Db.GetOrAddBookAuthor("leo tolstoy"), author) << "lookups are case-sensitive";

    const int objects = Objects();
    // An empty sequence name returns 0 and adds no object.
    EXPECT_EQ(Db.GetOrAddBookSequence(""), 0);
    EXPECT_EQ(Objects(), objects) << "an empty sequence writes nothing";
    const int sequence = Db.GetOrAddBookSequence("Trilogy");
    EXPECT_EQ(Db.GetOrAddBookSequence("Trilogy"), sequence);

    const int loose = Db.GetOrAddBook(author, "War and Peace", 0, 0, "http://a");
    // Sequence 0 stores NULL in sequence_id.
    EXPECT_TRUE(Db.OpenQuery("SELECT * FROM ploxa_book WHERE id = ?", {loose}).FieldIsNull("sequence_id"));
    const int inSequence = Db.GetOrAddBook(author, "Childhood", 1, sequence, "http://b");
    EXPECT_EQ(Db.ScalarInt("SELECT sequence_id FROM ploxa_book WHERE id = ?", {inSequence}), sequence);

    // A book is found by author and title; the differing number, sequence and URL are ignored, and
    // the stored URL stays.
    EXPECT_EQ(Db.GetOrAddBook(author, "War and Peace", 5, sequence, "http://other"), loose);
    EXPECT_EQ(Db.ScalarStr("SELECT url FROM ploxa_book WHERE id = ?", {loose}), "http://a");
}

TEST_F(CatalogWritesTest, SitesAndWeatherCities)
{
    // Kyiv is seeded with id 1, so no object is added for it.
    EXPECT_EQ(Db.GetOrAddWeatherCity("Kyiv"), 1) << "seeded city";
    const int city = Db.GetOrAddWeatherCity("Lviv");
    EXPECT_TRUE(IsObject(city));
    EXPECT_EQ(Db.GetOrAddWeatherCity("Lviv"), city);

    const int site = Db.GetOrAddSite("Example", "http://example.org/", "rule", true);
    // Sites are found by URL: the other name and monitor flag return the same id, and the stored
    // flag stays 1.
    EXPECT_EQ(Db.GetOrAddSite("Other name", "http://example.org/", "", false), site);
    EXPECT_EQ(Db.ScalarInt("SELECT monitor_changes FROM ploxa_site WHERE id = ?", {site}), 1);

    TSiteRecord update;
    update.MetaTitle = "Title \"quoted\"";
    update.MonitorChanges = false;
    // Only the given meta title and monitor flag change; name and change rules keep their values,
    // and the unset keywords stay NULL.
    Db.UpdateSite(site, update);
    TRowSet row = Db.OpenQuery("SELECT * FROM ploxa_site WHERE id = ?", {site});
    EXPECT_EQ(row.FieldStr("name"), "Example");
    EXPECT_EQ(row.FieldStr("change_rules"), "rule");
    EXPECT_EQ(row.FieldStr("meta_title"), "Title \"quoted\"");
    EXPECT_EQ(row.FieldInt("monitor_changes"), 0);
    EXPECT_TRUE(row.FieldIsNull("meta_keywords"));
}

} // namespace
