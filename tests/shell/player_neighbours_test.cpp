// What "next" and "prior" pick: neighbouring playable articles of a channel, files within and
// across the artist groups (an empty neighbouring group ends the search), and the entries of
// the playlist a file was started from.
#include "items/ploxacustommediafolder.h"
#include "items/ploxamediafile.h"
#include "items/ploxamediaplaylist.h"
#include "items/ploxaradiostation.h"
#include "items/ploxarssarticle.h"
#include "items/ploxarsschannel.h"
#include "shell/player/playerneighbours.h"
#include "shellfixture.h"

namespace {

// An article whose enclosure counts as downloaded without a file.
class TTestArticle : public TPloxaRSSArticle
{
public:
    // Playable drives both overrides, so an article is either fully playable or not playable at
    // all.
    explicit TTestArticle(bool playable) : Playable(playable) {}
    bool HasAudioEnclosure() const override { return Playable; }
    bool IsMediaDownloaded() const override { return Playable; }
    bool Playable;
};

// NewFile makes files without adding them to the registry. Artist registers a group and links each
// file both ways, through Children and through ArtistNode.
class PlayerNeighboursTest : public ShellDataTest
{
protected:
    // The id is the only field set; the tests compare pointers.
    TPloxaMediaFile* NewFile(int id)
    {
        auto* file = new TPloxaMediaFile;
        file->Id = id;
        return file;
    }
    TPloxaMediaArtist* Artist(int id, std::initializer_list<TPloxaMediaFile*> files)
    {
        auto* artist = new TPloxaMediaArtist;
        artist->Id = id;
        Registry->ArtistList.Add(artist);
        for (TPloxaMediaFile* file : files) {
            artist->Children.Add(file);
            file->ArtistNode = artist;
        }
        return artist;
    }
};

// The channel holds 51 (playable), 52 (not playable) and 53 (playable). Next from 51 skips 52 and
// gives 53, and prior from 53 gives 51. Past either end there is nothing.
TEST_F(PlayerNeighboursTest, ArticlesStepToTheNextPlayableOneAndStopAtTheEnds)
{
    auto* channel = new TPloxaRSSChannel;
    channel->Id = 50;
    Registry->FeedChannelList.Add(channel);
    TTestArticle* articles[] = {new TTestArticle(true), new TTestArticle(false), new TTestArticle(true)};
    for (int i = 0; i < 3; ++i) {
        articles[i]->Id = 51 + i;
        articles[i]->ChannelId = 50;
        channel->Children.Add(articles[i]);
    }
    // The null second argument means the file was not started from a playlist.
    EXPECT_EQ(FindNeighbour(articles[0], nullptr, ELibraryView::Tree, true), articles[2]);
    EXPECT_EQ(FindNeighbour(articles[2], nullptr, ELibraryView::Tree, false), articles[0]);
    EXPECT_EQ(FindNeighbour(articles[2], nullptr, ELibraryView::Tree, true), nullptr);
    EXPECT_EQ(FindNeighbour(articles[0], nullptr, ELibraryView::Tree, false), nullptr);
}

// The groups are 70 {61, 62}, 71 {63}, 72 {} and 73 {64}. A step moves within a group, or into the
// next or previous group only. It does not look past that group.
TEST_F(PlayerNeighboursTest, ArtistViewStepsIntoTheNeighbouringGroupOnly)
{
    TPloxaMediaFile* f1 = NewFile(61);
    TPloxaMediaFile* f2 = NewFile(62);
    TPloxaMediaFile* f3 = NewFile(63);
    TPloxaMediaFile* f4 = NewFile(64);
    Artist(70, {f1, f2});
    Artist(71, {f3});
    Artist(72, {});
    Artist(73, {f4});
    const struct
    {
        TPloxaMediaFile* From;
        bool Forward;
        TPloxaMediaFile* Expected;
    } cases[] = {
        {f1, true, f2},
        {f2, true, f3},
        {f3, false, f2},
        {f1, false, nullptr},
        // The empty group after f3's ends the search, though another group follows it.
        {f3, true, nullptr},
        {f4, false, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindNeighbour(c.From, nullptr, ELibraryView::Artists, c.Forward), c.Expected)
            << c.From->Id << (c.Forward ? " next" : " prior");
}

// With a playlist, neighbours follow the playlist's own order, f2 then f1, not the file ids. The
// end of the playlist gives nothing, and a station has no neighbours.
TEST_F(PlayerNeighboursTest, PlaylistStepsThroughItsOwnEntriesAndOtherKindsHaveNone)
{
    TPloxaMediaFile* f1 = NewFile(81);
    TPloxaMediaFile* f2 = NewFile(82);
    TPloxaMediaPlayList playlist;
    playlist.Children.Add(f2);
    playlist.Children.Add(f1);
    EXPECT_EQ(FindNeighbour(f2, &playlist, ELibraryView::Tree, true), f1);
    EXPECT_EQ(FindNeighbour(f1, &playlist, ELibraryView::Tree, false), f2);
    EXPECT_EQ(FindNeighbour(f1, &playlist, ELibraryView::Tree, true), nullptr);

    TPloxaRadioStation station;
    EXPECT_EQ(FindNeighbour(&station, nullptr, ELibraryView::Tree, true), nullptr);
}

} // namespace
