// The cover and song text searches of a media file, against loopback stand-ins of the
// services, on a real database and real download managers.
#include "items/childloading.h"
#include "items/itemsfixture.h"
#include "items/ploxamediafile.h"
#include "library/lookupanswers.h"
#include "library/medialookup.h"
#include "net/downloadmanager.h"
#include "support/lookupreferenceserver.h"
#include "support/waitfor.h"
#include "util/imagekind.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// Clock counts days, so one minute is a 1440th of a unit; the search windows in the tests are
// measured in these steps.
constexpr double Minute = 1.0 / (24 * 60);

// Fixture with one local lookup server, two download managers, a media folder in the database and
// a TMediaLookup whose clock and callbacks are all driven by the test.
class MediaLookupTest : public ItemsTest
{
protected:
    // Members are built in declaration order, so Temp holds its string before Covers is built; the
    // comma expression creates the directory first and then hands Temp to Covers.
    MediaLookupTest()
        : Temp(Home.Path() + QStringLiteral("temp/")), Covers((QDir().mkpath(Temp), Temp)), Lyrics(Temp)
    {
        TLookupEndpoints endpoints;
        // Release search, cover art and song text all go to the same local server, which counts
        // the requests the tests check.
        endpoints.ReleaseSearchBase = endpoints.CoverArtBase = endpoints.LyricsBase = Server.BaseUrl();
        Lookup = std::make_unique<TMediaLookup>(Covers, Lyrics, endpoints);
        // The lookup reads time only from Clock, so a test moves time by changing that field.
        Lookup->Now = [this] { return Clock; };
        // Ended counts every search that ended, whatever its outcome; Changed counts only changes
        // reported for a file.
        Lookup->SearchEnded = [this](int) { ++Ended; };
        Lookup->FileChanged = [this](TPloxaMediaFile&) { ++Changed; };
        Covers.Resume();
        Lyrics.Resume();
        FolderId = AddFolder(MediaFolder());
    }

    TPloxaMediaFile* AddFile(const QString& title, const QString& artist, const QString& album)
    {
        // Each file gets a fresh path from the Files counter, so repeated titles still make
        // distinct rows.
        const int id =
            AddMediaFile(FolderId, MediaFolder() + QString::number(++Files) + QStringLiteral(".mp3"), title,
                         artist, album, QString(), 1);
        // The row is read back so the registry item is built from what the database holds.
        TRowSet row = Db->OpenQuery(QStringLiteral("SELECT * FROM ploxa_media_file WHERE id = ?"), {id});
        return FindOrLoadItem<TPloxaMediaFile>(Registry->MediaFileList, row);
    }

    // Shows the file's page and waits until the searches it started have ended.
    void Show(TPloxaMediaFile& file)
    {
        const int before = Ended;
        const bool cover = Lookup->StartCoverSearch(file);
        const bool lyrics = Lookup->StartLyricsSearch(file);
        // Only searches that were actually started are waited for; when both are refused the wait
        // ends at once.
        const int expected = before + int(cover) + int(lyrics);
        // Idle managers mean no download is still running after the last search reported its end.
        ASSERT_TRUE(WaitFor([&] { return Ended >= expected && Covers.Idle() && Lyrics.Idle(); }, 10000));
    }

    QString StoredText(int id)
    {
        return Db->ScalarStr(QStringLiteral("SELECT song_text FROM ploxa_media_file WHERE id = ?"), {id});
    }

    TLookupReferenceServer Server;
    QString Temp;
    TDownloadManager Covers;
    TDownloadManager Lyrics;
    std::unique_ptr<TMediaLookup> Lookup;
    // The first test expects this exact value back as the stored search date.
    double Clock = 46000.5;
    int Ended = 0;
    int Changed = 0;
    int FolderId = 0;
    int Files = 0;
};

} // namespace

TEST_F(MediaLookupTest, FindsCoverAndSongTextAndKeepsTheDates)
{
    Server.AddRelease(QStringLiteral("A Night at the Opera"), QStringLiteral("Queen"));
    Server.AddSong(QStringLiteral("Queen"), QStringLiteral("Love of My Life"),
                   QStringLiteral("He said \"stay\" <here>\nand 'there' & back"));
    // The file's artist is lowercase while the server's is capitalized, so the match is expected
    // to ignore case.
    TPloxaMediaFile* file = AddFile(QStringLiteral("Love of My Life"), QStringLiteral("queen"),
                                    QStringLiteral("A Night at the Opera"));

    Show(*file);

    ASSERT_TRUE(file->HasCover());
    // The downloaded cover is checked by its content, not by its name.
    EXPECT_EQ(ImageKind(file->CoverPath()), EImageKind::Png);
    // A song text with double quotes is stored intact, as an HTML fragment.
    const QString expected = QStringLiteral("He said \"stay\" &lt;here&gt;<br>and 'there' &amp; back");
    EXPECT_EQ(file->Lyrics, expected);
    EXPECT_EQ(StoredText(file->Id), expected);
    // One change for the cover and one for the song text.
    EXPECT_EQ(Changed, 2);
    EXPECT_FALSE(file->CoverSearchRunning);
    EXPECT_FALSE(file->LyricsSearchRunning);
    // The stored search date is the clock's value at the time of the search.
    EXPECT_DOUBLE_EQ(
        Db->ScalarStr(QStringLiteral("SELECT cover_image_last_search FROM ploxa_media_file WHERE id = ?"),
                      {file->Id})
            .toDouble(),
        Clock);
    // The decoy release of another artist was not taken.
    const auto covers = Server.Server().RequestsTo("/release/");
    ASSERT_EQ(covers.size(), 1);
    // Only one cover was fetched, and it was not the release whose id starts with zeros.
    EXPECT_FALSE(covers.at(0).Target.contains("00000000-"));
}

// A cover search needs both album and artist, and a song text search needs an artist and no stored
// text; a refused search sends nothing and leaves the search date at 0.
TEST_F(MediaLookupTest, NoSearchWithoutAlbumOrWithStoredText)
{
    TPloxaMediaFile* noAlbum = AddFile(QStringLiteral("Song"), QStringLiteral("Artist"), QString());
    EXPECT_FALSE(Lookup->StartCoverSearch(*noAlbum));
    TPloxaMediaFile* withText =
        AddFile(QStringLiteral("Song"), QStringLiteral("Artist"), QStringLiteral("Album"));
    Db->Exec(QStringLiteral("UPDATE ploxa_media_file SET song_text = 'words' WHERE id = ?"), {withText->Id});
    withText->Lyrics = QStringLiteral("words");
    EXPECT_FALSE(Lookup->StartLyricsSearch(*withText));
    TPloxaMediaFile* noArtist = AddFile(QStringLiteral("Song"), QString(), QStringLiteral("Album"));
    EXPECT_FALSE(Lookup->StartCoverSearch(*noArtist));
    EXPECT_FALSE(Lookup->StartLyricsSearch(*noArtist));
    EXPECT_EQ(Server.ReleaseSearches(), 0);
    EXPECT_EQ(Server.LyricsRequests(), 0);
    EXPECT_EQ(noAlbum->CoverSearchDate, 0);
}

TEST_F(MediaLookupTest, AtMostOneSearchOfEachKindIn24Minutes)
{
    // Nothing is found, so every window may search again.
    TPloxaMediaFile* file =
        AddFile(QStringLiteral("Unknown"), QStringLiteral("Nobody"), QStringLiteral("Nothing"));
    // Each call starts both kinds; the second comes while both still run and starts nothing, so
    // two ends in all are awaited.
    Lookup->LookupCoverAndLyrics(*file);
    Lookup->LookupCoverAndLyrics(*file); // still running
    ASSERT_TRUE(WaitFor([&] { return Ended == 2 && Covers.Idle() && Lyrics.Idle(); }, 10000));
    Clock += 23 * Minute;
    // Twenty-three minutes later both kinds are still inside their window and Show starts nothing,
    // which the unchanged counts confirm.
    Show(*file);
    EXPECT_EQ(Server.ReleaseSearches(), 1);
    EXPECT_EQ(Server.LyricsRequests(), 1);

    Clock += 2 * Minute; // 25 minutes after the first
    // Past 24 minutes both searches run again, since nothing had been found.
    Show(*file);
    EXPECT_EQ(Server.ReleaseSearches(), 2);
    EXPECT_EQ(Server.LyricsRequests(), 2);
    EXPECT_FALSE(file->HasCover());
    // No search found anything, so no file change was reported.
    EXPECT_EQ(Changed, 0);
}

TEST_F(MediaLookupTest, HostileAnswersAreRefusedAndLoseNothing)
{
    Server.AddRelease(QStringLiteral("Album"), QStringLiteral("Artist"));
    Server.AddSong(QStringLiteral("Artist"), QStringLiteral("Song"), QStringLiteral("words"));
    const TLookupReferenceServer::EFault faults[] = {
        TLookupReferenceServer::EFault::NotImage, TLookupReferenceServer::EFault::Html,
        TLookupReferenceServer::EFault::BrokenJson, TLookupReferenceServer::EFault::Huge};
    // Each fault gets a new file so an earlier round's results cannot hide this round's.
    for (const auto fault : faults) {
        SCOPED_TRACE(int(fault));
        Server.SetFault(fault);
        TPloxaMediaFile* file =
            AddFile(QStringLiteral("Song"), QStringLiteral("Artist"), QStringLiteral("Album"));
        // Any cover left at the path is removed first, so its absence afterward is this round's
        // outcome.
        QFile::remove(file->CoverPath());
        Show(*file);
        EXPECT_FALSE(QFileInfo::exists(file->CoverPath()));
        // In the NotImage round only the cover answer is bad, so the song text may still be taken.
        if (fault != TLookupReferenceServer::EFault::NotImage) {
            EXPECT_EQ(file->Lyrics, QString());
            EXPECT_EQ(StoredText(file->Id), QString());
        }
        EXPECT_FALSE(file->CoverSearchRunning);
        EXPECT_FALSE(file->LyricsSearchRunning);
    }
    EXPECT_EQ(Changed, 1); // only the song text of the NotImage round, whose JSON was sound
    // No partial download remains in the temporary folder after refused answers.
    EXPECT_TRUE(QDir(Temp).entryList(QDir::Files).isEmpty());
}

TEST_F(MediaLookupTest, InspectCommandRunsTheSameLookup)
{
    Server.AddRelease(QStringLiteral("Album"), QStringLiteral("Artist"));
    Server.AddSong(QStringLiteral("Artist"), QStringLiteral("Song"), QStringLiteral("one\ntwo"));
    const int id = AddFile(QStringLiteral("Song"), QStringLiteral("Artist"), QStringLiteral("Album"))->Id;
    // Runs the ploxa-inspect program from PLOXA_PROGRAM_DIR on the same home and file, with all
    // three service addresses pointed at the local server through the environment, and parses its
    // JSON output.
    const auto run = [&] {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"PLOXA_COVER_URL", "PLOXA_COVER_ART_URL", "PLOXA_LYRICS_URL"})
            environment.insert(QString::fromLatin1(name), Server.BaseUrl());
        process.setProcessEnvironment(environment);
        process.start(qEnvironmentVariable("PLOXA_PROGRAM_DIR") + QStringLiteral("/ploxa-inspect"),
                      {QStringLiteral("media-lookup"), Home.Path(), QString::number(id)});
        EXPECT_TRUE(process.waitForFinished(60000));
        // A nonzero exit prints the program's error output with the failure.
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    };
    const QJsonObject first = run();
    EXPECT_TRUE(first.value("cover_searched").toBool());
    EXPECT_TRUE(first.value("lyrics_searched").toBool());
    EXPECT_TRUE(QFileInfo::exists(first.value("cover").toString()));
    // The newline of the stored text became <br>, so the length is that of "one<br>two", which is
    // 10.
    EXPECT_EQ(first.value("lyrics_length").toInt(), QStringLiteral("one<br>two").size());
    EXPECT_TRUE(first.value("cover_image_last_search").isString());
    EXPECT_TRUE(first.value("song_text_last_search").isString());
    EXPECT_EQ(StoredText(id), QStringLiteral("one<br>two"));

    // Both are found now: nothing more to search.
    const QJsonObject second = run();
    EXPECT_FALSE(second.value("cover_searched").toBool());
    EXPECT_FALSE(second.value("lyrics_searched").toBool());
    // Counts still at 1 show that the second run made no requests.
    EXPECT_EQ(Server.ReleaseSearches(), 1);
    EXPECT_EQ(Server.LyricsRequests(), 1);
}

TEST(LookupEndpoints, AddressesAndIdentity)
{
    TLookupEndpoints endpoints;
    endpoints.ReleaseSearchBase = endpoints.CoverArtBase = endpoints.LyricsBase = QStringLiteral("http://h");
    // The release title's own quotes get a backslash before encoding, which is why %5C%22 appears;
    // quotes, spaces, colons and the ampersand are percent-encoded as %22, %20, %3A and %26.
    EXPECT_EQ(endpoints.ReleaseSearchUrl(QStringLiteral("A \"B\""), QStringLiteral("C&D")),
              "http://h/ws/2/release?query=release%3A%22A%20%5C%22B%5C%22%22%20AND%20artist%3A%22C%26D%22"
              "&fmt=json&limit=10");
    // The slash in the track name is encoded as %2F, and the empty third argument adds no
    // parameter.
    EXPECT_EQ(endpoints.LyricsUrl(QStringLiteral("T/1"), QStringLiteral("R"), QString()),
              "http://h/api/get?artist_name=R&track_name=T%2F1");
    EXPECT_TRUE(LookupUserAgent().startsWith(QStringLiteral("Ploxa/")));
}

TEST(LookupAnswers, AcceptOnlyTheFilesOwnSong)
{
    const QByteArray release =
        R"({"releases":[{"id":"0b9bd1b2-1a3c-4a6e-9f8e-0123456789ab","title":"Greatest Hits",)"
        R"("artist-credit":[{"name":"Queen"}]}]})";
    // Each case pairs a file's album and artist with whether the single release above is picked.
    // Titles match ignoring case when either contains the other, and the file's artist must
    // contain the credited name.
    struct TCase
    {
        const char* Album;
        const char* Artist;
        bool Found;
    } cases[] = {
        {"greatest hits", "QUEEN", true},
        {"Greatest Hits II", "Queen", true}, // the release title is contained in the album
        {"Hits", "Queen", true},             // the album is contained in the release title
        {"Live Killers", "Queen", false},
        {"Greatest Hits", "Queen & David Bowie", true},
        {"Greatest Hits", "Bowie", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Album);
        const bool found =
            !PickCoverRelease(release, QString::fromUtf8(c.Album), QString::fromUtf8(c.Artist)).isEmpty();
        EXPECT_EQ(found, c.Found);
    }
    // An id with path characters yields no release, and neither does a body that is not JSON.
    EXPECT_EQ(
        PickCoverRelease(R"({"releases":[{"id":"../../etc","title":"A","artist-credit":[{"name":"B"}]}]})",
                         "A", "B"),
        QString());
    EXPECT_EQ(PickCoverRelease("<html>", "A", "B"), QString());

    const QByteArray song =
        R"({"trackName":"Song","artistName":"Band","plainLyrics":"a\r\nb","instrumental":false})";
    // The track name only has to be contained in the file's title, and the artist must match
    // ignoring case; the "Band 2" case below shows that containment is not enough for the artist.
    // The CRLF break becomes <br>.
    EXPECT_EQ(PickSongText(song, "My Song (live)", "band"), "a<br>b");
    EXPECT_EQ(PickSongText(song, "Other", "Band"), "");
    EXPECT_EQ(PickSongText(song, "Song", "Band 2"), "");
    // An instrumental answer gives no text, even with lyrics present.
    EXPECT_EQ(
        PickSongText(R"({"trackName":"Song","artistName":"Band","plainLyrics":"x","instrumental":true})",
                     "Song", "Band"),
        "");
    // Truncated JSON gives empty text.
    EXPECT_EQ(PickSongText("{\"trackName\":\"Song\"", "Song", "Band"), "");
}
