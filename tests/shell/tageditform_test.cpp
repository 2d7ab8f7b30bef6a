// What the tag editors show first and what they save: the file name as a missing title, a
// genre outside the list, the first filled value of several files, and the album saved only
// together with the artist.
#include "items/ploxamediafile.h"
#include "shell/library/tageditform.h"
#include "storage/lookuplist.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Two genres with codes 18 and 9; any other code, such as the 77 used below, lies outside the
// list.
TLookupList Genres()
{
    TLookupList genres;
    genres.Add(QStringLiteral("Rock"), 18);
    genres.Add(QStringLiteral("Jazz"), 9);
    return genres;
}

// Every file built here has the same path, so a missing title always falls back to the same name;
// only album, artist and genre vary.
std::unique_ptr<TPloxaMediaFile> MediaFile(const QString& album, const QString& artist, int genre)
{
    auto file = std::make_unique<TPloxaMediaFile>();
    file->FileName = QStringLiteral("/music/Some Song.final.mp3");
    file->Album = album;
    file->Artist = artist;
    file->Genre = genre;
    return file;
}
} // namespace

TEST(TagEditFormTest, OneFile)
{
    auto file = MediaFile(QString(), QStringLiteral("Band"), 77);
    TSingleTagForm form = SingleTagFormOf(*file, Genres());
    // Only the last extension is dropped: "Some Song.final.mp3" keeps its inner ".final".
    EXPECT_EQ(form.Title, QStringLiteral("Some Song.final"));
    EXPECT_FALSE(form.Genre) << "77 is not in the list";
    // A genre that is not in the list is saved as 255.
    EXPECT_EQ(SingleTagValues(form).Genre, 255);
    // An empty message means the form passes the check.
    EXPECT_TRUE(CheckSingleTagForm(form).isEmpty());

    form.Album = QStringLiteral("Album");
    form.Artist.clear();
    EXPECT_EQ(CheckSingleTagForm(form), QStringLiteral("If you filled album you must fill artist too"));
    form.Title.clear();
    // Both problems are present now and the title message wins, so the title is checked before the
    // album and artist pair.
    EXPECT_EQ(CheckSingleTagForm(form), QStringLiteral("Please fill title"));
}

TEST(TagEditFormTest, SeveralFiles)
{
    auto first = MediaFile(QString(), QString(), 77);
    auto second = MediaFile(QString(), QStringLiteral("Band"), 9);
    auto third = MediaFile(QStringLiteral("Album"), QStringLiteral("Other"), 18);
    // File order decides the values: artist "Band" comes from the second file even though the
    // third has "Other"; album comes from the third; genre 9 comes from the second because the
    // first file's 77 is not in the list.
    const TManyTagForm form = ManyTagFormOf({first.get(), second.get(), third.get()}, Genres());
    EXPECT_EQ(form.Artist, QStringLiteral("Band"));
    EXPECT_EQ(form.Album, QStringLiteral("Album"));
    EXPECT_TRUE(form.UseAlbum);
    EXPECT_EQ(form.Genre, 9);
    // No file fills year or comment, so those flags stay off.
    EXPECT_FALSE(form.UseYear);
    EXPECT_FALSE(form.UseComment);
    // The result is a bitmask of TagField values, one bit per field that will be saved.
    EXPECT_EQ(ManyTagFields(form), TagField::Artist | TagField::Album | TagField::Genre);

    struct TCase
    {
        bool Artist, Album, Year;
        int Fields;
    };
    // Each row gives three Use flags and the bitmask they should produce.
    const TCase cases[] = {
        {false, true, false, 0}, // the album never goes without the artist
        {true, false, false, TagField::Artist},
        {false, true, true, TagField::Year},
        {true, true, true, TagField::Artist | TagField::Album | TagField::Year},
    };
    for (const TCase& c : cases) {
        // A fresh form for each case keeps flags from one case out of the next.
        TManyTagForm choice;
        choice.UseArtist = c.Artist;
        choice.UseAlbum = c.Album;
        choice.UseYear = c.Year;
        EXPECT_EQ(ManyTagFields(choice), c.Fields) << c.Artist << c.Album << c.Year;
    }
}
