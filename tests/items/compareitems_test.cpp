// The sort order of the lists.
#include "itemsfixture.h"

#include "items/compareitems.h"
#include "items/ploxamediafolder.h"
#include "items/ploxarssarticle.h"
#include "items/ploxarssmediabookmark.h"

#include <QDate>
#include <QSet>

namespace {
// A bare article with only a name and a publication date; a date of 0 stands for undated.
TPloxaRSSArticle* Article(const QString& name, double pubDate)
{
    auto* article = new TPloxaRSSArticle();
    article->Name = name;
    article->PubDate = pubDate;
    return article;
}

// Days counted from the epoch in the QDate call, plus the time as a fraction of 86400000 ms. For
// example, noon adds 43200000 / 86400000 = 0.5.
double Day(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day))) +
           (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + ms) / 86400000.0;
}
} // namespace

class CompareItemsTest : public ItemsTest
{
};

TEST_F(CompareItemsTest, GeneralOrderTable)
{
    struct TCase
    {
        int IdA;
        QString NameA;
        int IdB;
        QString NameB;
        int Expected;
    };
    // Expected is the result CompareItems must return for a against b.
    const TCase cases[] = {
        {-5, "Recent", 1, "AAA", -1}, // "Recent" first whatever the name
        {1, "AAA", -5, "Recent", 1},  {-5, "x", -5, "y", 0},
        {1, "Zebra", 2, "apple", -1},                            // byte order: upper case before lower case
        {1, "b", 2, "a", 1},          {9, "same", 3, "same", 1}, // equal names: by id
        {3, "same", 3, "same", 0},
    };
    // Plain items, so only Id and Name can decide.
    for (const TCase& c : cases) {
        TPloxaCustomItem a;
        TPloxaCustomItem b;
        a.Id = c.IdA;
        a.Name = c.NameA;
        b.Id = c.IdB;
        b.Name = c.NameB;
        EXPECT_EQ(CompareItems(&a, &b), c.Expected)
            << c.NameA.toStdString() << " vs " << c.NameB.toStdString();
    }
}

TEST_F(CompareItemsTest, ArticlesNewestFirstThenByNameUndatedLast)
{
    TPloxaItemsList list;
    list.Add(Article("undated", 0));
    list.Add(Article("old", Day(2020, 1, 1)));
    // Same second, different milliseconds: the second decides, then the name.
    list.Add(Article("b same second", Day(2021, 5, 5, 10, 0, 0, 100)));
    list.Add(Article("a same second", Day(2021, 5, 5, 10, 0, 0, 900)));
    list.Add(Article("newest", Day(2022, 1, 1)));
    list.Sort();
    QStringList names;
    for (TPloxaCustomItem* item : list.Snapshot())
        names << item->Name;
    // Newest first. The two same-second articles are ordered by name, since milliseconds are
    // ignored, and the undated article comes last.
    EXPECT_EQ(names, QStringList({"newest", "a same second", "b same second", "old", "undated"}));
    // PubDateKey runs down to the second; an undated article gives an empty key.
    EXPECT_EQ(static_cast<TPloxaRSSArticle*>(list.GetAt(0))->PubDateKey(), "2022-01-01-00-00-00");
    EXPECT_EQ(static_cast<TPloxaRSSArticle*>(list.GetAt(4))->PubDateKey(), "");
}

TEST_F(CompareItemsTest, BookmarksByPositionFoldersByPathMixedKindsByName)
{
    // The names run opposite to the positions, so only a comparison by Position puts early first.
    TPloxaRSSMediaBookmark early;
    TPloxaRSSMediaBookmark late;
    early.Position = 100;
    late.Position = 5000;
    late.Name = "a";
    early.Name = "z";
    EXPECT_LT(CompareItems(&early, &late), 0);

    // The names again run opposite, so FolderPath must decide.
    TPloxaMediaFolder first;
    TPloxaMediaFolder second;
    first.FolderPath = "/music/a";
    first.Name = "z";
    second.FolderPath = "/music/b";
    second.Name = "a";
    EXPECT_LT(CompareItems(&first, &second), 0);

    // An article against a folder: neither rule applies, so names decide.
    TPloxaRSSArticle article;
    article.Name = "b";
    article.PubDate = Day(2020, 1, 1);
    EXPECT_GT(CompareItems(&article, &second), 0);
}

TEST_F(CompareItemsTest, MixedKindsSortWithoutHarm)
{
    // Articles (by date) mixed with other items (by name) do not form a consistent order; the
    // sort must still keep every item exactly once.
    TPloxaItemsList list;
    // Odd i gives an article with one of 13 years, and even i a plain item with one of 5 names:
    // 100 of each.
    for (int i = 0; i < 200; ++i) {
        if (i % 2)
            list.Add(Article(QString::number(i % 7), Day(2000 + i % 13, 1, 1)));
        else {
            auto* item = new TPloxaCustomItem();
            item->Name = QString::number(i % 5);
            item->Id = i;
            list.Add(item);
        }
    }
    list.Sort();
    EXPECT_EQ(list.Count(), 200);
    const QList<TPloxaCustomItem*> sorted = list.Snapshot();
    // A set of the pointers with 200 members shows that no item was duplicated or lost.
    EXPECT_EQ(QSet<TPloxaCustomItem*>(sorted.begin(), sorted.end()).size(), 200);
}
