// The name filters and the country and language filters.
#include "shell/lists/listfilter.h"

#include "items/ploxabook.h"
#include "items/ploxaradiostation.h"
#include "items/ploxarssarticle.h"

#include <gtest/gtest.h>

// MatchesFilter splits the filter into words and passes the text when any word is found, ignoring
// case, Cyrillic included. An empty filter passes everything, but a filter of blanks has no words
// and passes nothing. Markup in the text is not searched: "blues" inside <b> tags is found, while
// the tag "<b>" itself is not. An empty text matches no word.
TEST(ListFilterTest, MatchesAnyWordIgnoringCase)
{
    struct TCase
    {
        QString Text;
        QString Filter;
        bool Expected;
    };
    const TCase cases[] = {
        {"Jazz Radio", "", true},
        {"Jazz Radio", "rock jazz", true},
        {"Jazz Radio", "  JAZZ  ", true},
        {"Радио Джаз", "джаз", true},
        {"Jazz Radio", "rock", false},
        {"Jazz Radio", "   ", false}, // blanks: not empty, but no word matches
        {"<p>Best <b>blues</b></p>", "blues", true},
        {"<p>Best <b>blues</b></p>", "<b>", false},
        {"", "jazz", false},
    };
    // The failure message names the text and the filter, so a failing row can be found in the
    // table.
    for (const TCase& c : cases)
        EXPECT_EQ(MatchesFilter(c.Text, c.Filter), c.Expected)
            << c.Text.toStdString() << " / " << c.Filter.toStdString();
}

// The country and language ids are checked before the text. A default TItemFilter sets neither,
// and every station passes it.
TEST(ListFilterTest, StationsPassCountryAndLanguageBeforeTheText)
{
    TPloxaRadioStation station;
    station.Name = "Jazz FM";
    station.CountryId = 7;
    station.LanguageId = 3;
    TItemFilter filter;
    filter.Mode = EWorkMode::Radio;
    EXPECT_TRUE(ItemPassesFilters(&station, filter));
    filter.CountryId = 7;
    filter.LanguageId = 3;
    EXPECT_TRUE(ItemPassesFilters(&station, filter));
    filter.Text = TTextFilter("jazz");
    EXPECT_TRUE(ItemPassesFilters(&station, filter));
    // With country 8 the station fails, even though "jazz" still matches its name.
    filter.CountryId = 8;
    EXPECT_FALSE(ItemPassesFilters(&station, filter));
    // The Favorites mode has no country filter.
    filter.Mode = EWorkMode::Favorites;
    // The same filter, with its country of 8, passes once the mode is Favorites, because that mode
    // skips the country check.
    EXPECT_TRUE(ItemPassesFilters(&station, filter));
}

// For an article the text is also matched against its tags and its author name, ignoring case:
// "SPACE" finds the tag "space".
TEST(ListFilterTest, ArticlesAreFoundByTagsAndAuthor)
{
    TPloxaRSSArticle article;
    article.Name = "Episode 12";
    article.Tags = "science, space";
    article.AuthorName = "Ann Lee";
    TItemFilter filter;
    filter.Mode = EWorkMode::Feeds;
    filter.Text = TTextFilter("SPACE");
    EXPECT_TRUE(ItemPassesFilters(&article, filter));
    filter.Text = TTextFilter("lee");
    EXPECT_TRUE(ItemPassesFilters(&article, filter));
    filter.Text = TTextFilter("cooking");
    EXPECT_FALSE(ItemPassesFilters(&article, filter));
}

TEST(ListFilterTest, BooksAreFoundByTheirAuthor)
{
    TPloxaBook book;
    book.Name = "Solaris";
    book.AuthorName = "Stanisław Lem";
    TItemFilter filter;
    filter.Mode = EWorkMode::Books;
    // Each of these finds the book: one word from its name, and one from each part of its author
    // name, with case ignored on "ł" too.
    for (const char* found : {"solaris", "LEM", "stanisław"}) {
        // fromUtf8 is needed because "stanisław" holds a non-ASCII letter.
        filter.Text = TTextFilter(QString::fromUtf8(found));
        EXPECT_TRUE(ItemPassesFilters(&book, filter)) << found;
    }
    filter.Text = TTextFilter("asimov");
    EXPECT_FALSE(ItemPassesFilters(&book, filter));
}
