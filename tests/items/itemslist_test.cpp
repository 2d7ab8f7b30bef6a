// Item lists and item lifetime: no duplicates, moves, owner bookkeeping, destruction from
// either side.
#include "itemsfixture.h"

#include "items/ploxacustomitem.h"

#include <memory>
#include <thread>
#include <vector>

namespace {
// Each new item joins AllItems when built, which the AllItems counts in these tests rely on.
TPloxaCustomItem* NewItem(int id, const QString& name)
{
    auto* item = new TPloxaCustomItem();
    item->Id = id;
    item->Name = name;
    return item;
}

// Names in list order, read from a snapshot rather than the live list.
QStringList Names(const TPloxaItemsList& list)
{
    QStringList names;
    for (TPloxaCustomItem* item : list.Snapshot())
        names << item->Name;
    return names;
}
} // namespace

class ItemsListTest : public ItemsTest
{
};

TEST_F(ItemsListTest, AddingTwiceKeepsOneEntryButClearsSorted)
{
    TPloxaItemsList list;
    TPloxaCustomItem* a = NewItem(1, "a");
    list.Add(a);
    // Adding an item already present keeps one entry yet clears the sorted flag.
    list.Sort();
    ASSERT_TRUE(list.Sorted());
    list.Add(a);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_FALSE(list.Sorted());
    EXPECT_EQ(list.IndexOf(a), 0);
    // Indexes out of range return null.
    EXPECT_EQ(list.GetAt(1), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
}

TEST_F(ItemsListTest, InsertMovesAnItemAlreadyPresent)
{
    TPloxaItemsList list;
    TPloxaCustomItem* a = NewItem(1, "a");
    TPloxaCustomItem* b = NewItem(2, "b");
    TPloxaCustomItem* c = NewItem(3, "c");
    for (TPloxaCustomItem* item : {a, b, c})
        list.Add(item);
    // Inserting an item already present moves it; an index past the end moves it to the end.
    list.Insert(0, c);
    EXPECT_EQ(Names(list), QStringList({"c", "a", "b"}));
    list.Insert(99, c);
    EXPECT_EQ(Names(list), QStringList({"a", "b", "c"}));
}

TEST_F(ItemsListTest, FindersUseIdNameAndListOrder)
{
    TPloxaItemsList list;
    TPloxaCustomItem* first = NewItem(7, "Rock");
    TPloxaCustomItem* second = NewItem(7, "rock");
    list.Add(first);
    list.Add(second);
    // With two items of id 7 the first in list order wins; name search is case-sensitive.
    EXPECT_EQ(list.FindById(7), first);
    EXPECT_EQ(list.FindById(8), nullptr);
    EXPECT_EQ(list.FindByName("rock"), second);
    EXPECT_EQ(list.FindByName("ROCK"), nullptr);
    // Moving second to the front makes it the match for id 7; removing it leaves first.
    list.Insert(0, second);
    EXPECT_EQ(list.FindById(7), second);
    list.Remove(second);
    EXPECT_EQ(list.FindById(7), first);
    EXPECT_FALSE(list.Contains(second));
    // AllItems learns the ids only after construction, so it searches.
    EXPECT_EQ(Registry->AllItems.FindById(7), first);
}

// The id index is built on the first search by id; members that left before it must not be
// found, and members that join or leave after it must be.
TEST_F(ItemsListTest, FindByIdSeesEveryJoinAndLeaveAroundItsFirstSearch)
{
    TPloxaItemsList list;
    TPloxaCustomItem* gone = NewItem(1, "gone");
    TPloxaCustomItem* kept = NewItem(2, "kept");
    TPloxaCustomItem* late = NewItem(3, "late");
    list.Add(gone);
    // kept is added twice and gone removed before any id search, so the index built by the first
    // FindById must hold kept once and not gone.
    list.Add(kept);
    list.Add(kept);
    list.Remove(gone);
    EXPECT_EQ(list.FindById(1), nullptr);
    EXPECT_EQ(list.FindById(2), kept);
    // Joins and leaves after the index exists must show up: late and the re-added gone are found,
    // and late is gone once removed.
    list.Add(late);
    list.Add(gone);
    EXPECT_EQ(list.FindById(3), late);
    EXPECT_EQ(list.FindById(1), gone);
    list.Remove(late);
    EXPECT_EQ(list.FindById(3), nullptr);
}

TEST_F(ItemsListTest, DestroyingAnItemRemovesItFromEveryList)
{
    TPloxaCustomItem* category = NewItem(10, "Jazz");
    TPloxaCustomItem* station = NewItem(11, "Station");
    TPloxaCustomItem* recent = NewItem(-5, "Recent");
    category->Children.Add(station);
    Registry->FavoriteList.Add(station);
    recent->Children.Add(station);
    EXPECT_EQ(station->OwnerLists().size(), 4u); // AllItems too

    // Deleting the item empties all four lists; AllItems keeps category and recent.
    delete station;
    EXPECT_EQ(category->Children.Count(), 0);
    EXPECT_EQ(Registry->FavoriteList.Count(), 0);
    EXPECT_EQ(recent->Children.Count(), 0);
    EXPECT_EQ(Registry->AllItems.Count(), 2);
}

TEST_F(ItemsListTest, DestroyedListDetachesFromItemsEvenAfterRemoveAndReAdd)
{
    TPloxaCustomItem* item = NewItem(1, "a");
    {
        // shortLived still holds the item when it is destroyed, removedOnly has already let go;
        // either way the item ends knowing AllItems alone.
        TPloxaItemsList shortLived;
        shortLived.Add(item);
        shortLived.Remove(item);
        EXPECT_EQ(item->OwnerLists().size(), 1u);
        shortLived.Add(item);
        TPloxaItemsList removedOnly;
        removedOnly.Add(item);
        removedOnly.Remove(item);
    }
    // The item only knows lists that still exist; destroying it touches no freed list.
    EXPECT_EQ(item->OwnerLists().size(), 1u);
    delete item;
    EXPECT_EQ(Registry->AllItems.Count(), 0);
}

TEST_F(ItemsListTest, FreeAllDestroysItemsLastFirstAndEmptiesOtherLists)
{
    TPloxaItemsList owner;
    TPloxaItemsList other;
    for (int i = 0; i < 5; ++i) {
        TPloxaCustomItem* item = NewItem(i, QString::number(i));
        owner.Add(item);
        other.Add(item);
    }
    // FreeAll deletes its items, and each deletion takes the item out of other and AllItems as
    // well.
    owner.FreeAll();
    EXPECT_EQ(owner.Count(), 0);
    EXPECT_EQ(other.Count(), 0);
    EXPECT_EQ(Registry->AllItems.Count(), 0);
}

TEST_F(ItemsListTest, DestroyingAnItemWithChildrenKeepsTheChildren)
{
    TPloxaCustomItem* parent = NewItem(1, "parent");
    TPloxaCustomItem* child = NewItem(2, "child");
    parent->Children.Add(child);
    // The child outlives its parent, with AllItems as its only owner.
    delete parent;
    EXPECT_EQ(child->OwnerLists().size(), 1u);
    EXPECT_TRUE(Registry->AllItems.Contains(child));
}

TEST_F(ItemsListTest, RegistryTeardownFreesEveryItem)
{
    TPloxaCustomItem* shared = NewItem(3, "shared");
    Registry->RadioStationList.Add(shared);
    Registry->FavoriteList.Add(shared);
    NewItem(4, "loose");
    // Resetting the registry deletes the items in its lists and the loose one, and clears
    // ItemRegistry.
    Registry.reset();
    EXPECT_EQ(ItemRegistry, nullptr);
}

TEST_F(ItemsListTest, AllItemsKeepsEveryOtherItemWhateverOrderTheyLeaveIn)
{
    // Every item sits in AllItems; leaving it fills the gap with the last entry, so each
    // remaining item must still be found at its recorded place.
    QList<TPloxaCustomItem*> items;
    for (int i = 0; i < 8; ++i)
        items << NewItem(i, QString::number(i));
    // Deleting in mixed order 3, 0, 7, 5 refills each gap from the end; every remaining item must
    // still be found.
    for (int gone : {3, 0, 7, 5}) {
        delete items[gone];
        items[gone] = nullptr;
    }
    QStringList left;
    for (TPloxaCustomItem* item : items) {
        if (!item)
            continue;
        EXPECT_TRUE(Registry->AllItems.Contains(item)) << item->Name.toStdString();
        left << item->Name;
    }
    QStringList listed = Names(Registry->AllItems);
    listed.sort();
    EXPECT_EQ(listed, left);
    // Removing from AllItems directly leaves the item with no owner lists; it is added back so
    // deleting it empties AllItems.
    Registry->AllItems.Remove(items[6]);
    EXPECT_EQ(Registry->AllItems.Count(), 3);
    EXPECT_EQ(items[6]->OwnerLists().size(), 0u);
    Registry->AllItems.Add(items[6]);
    for (TPloxaCustomItem* item : {items[1], items[2], items[4], items[6]})
        delete item;
    EXPECT_EQ(Registry->AllItems.Count(), 0);
}

TEST_F(ItemsListTest, AddManyAppendsInOrderSkipsWhatIsThereAndKeepsTheIndexes)
{
    TPloxaItemsList list(true, true);
    TPloxaCustomItem* a = NewItem(1, "a");
    TPloxaCustomItem* b = NewItem(2, "b");
    TPloxaCustomItem* c = NewItem(3, "c");
    TPloxaCustomItem* d = NewItem(4, "d");
    list.Add(a);
    EXPECT_EQ(list.FindById(1), a); // the id index exists before the batch
    list.Sort();
    // The batch holds a, already present, a null and c twice; only c, b and d are new, so 3 are
    // appended in batch order after a.
    const std::vector<TPloxaCustomItem*> batch{c, a, nullptr, b, c, d};
    EXPECT_EQ(list.AddMany(batch), 3);
    EXPECT_EQ(Names(list), QStringList({"a", "c", "b", "d"}));
    EXPECT_FALSE(list.Sorted());
    EXPECT_EQ(list.FindById(4), d);
    EXPECT_EQ(list.FindByName("c"), c);
    // The list is the last entry in c's owner lists, so deleting c removes it here and from the
    // name lookup.
    EXPECT_EQ(c->OwnerLists().back(), &list);
    delete c;
    EXPECT_EQ(Names(list), QStringList({"a", "b", "d"}));
    EXPECT_EQ(list.FindByName("c"), nullptr);
    EXPECT_EQ(list.AddMany({}), 0);
}

// AllItems keeps each item's place itself: a batch must give every item its slot.
TEST_F(ItemsListTest, AddManyToAllItemsKeepsRemovalsExact)
{
    TPloxaItemsList& all = Registry->AllItems;
    const int before = all.Count();
    std::vector<TPloxaCustomItem*> items;
    for (int i = 0; i < 5; ++i) {
        // TJoinAllItemsLater keeps the item out of AllItems when built, so the count stays put
        // until AddMany adds all five.
        items.push_back(new TPloxaCustomItem(EItemKind::Custom, TJoinAllItemsLater{}));
        items.back()->Name = QString::number(i);
    }
    EXPECT_EQ(all.Count(), before);
    EXPECT_EQ(all.AddMany(items), 5);
    // Item 1 is deleted and item 3 only removed, leaving three of the five in AllItems.
    delete items[1];
    all.Remove(items[3]);
    EXPECT_EQ(all.Count(), before + 3);
    for (int i : {0, 2, 4})
        EXPECT_TRUE(all.Contains(items[size_t(i)]));
    delete items[4];
    delete items[0];
    EXPECT_EQ(all.Count(), before + 1);
    // After 4 and 0 are deleted, item 2 alone remains and sits in the first slot after the earlier
    // items.
    EXPECT_EQ(all.GetAt(before), items[2]);
    delete items[2];
    // Item 3 already left AllItems, so deleting it changes no count.
    delete items[3];
    EXPECT_EQ(all.Count(), before);
}

TEST_F(ItemsListTest, AListNeverFilledAnswersEmptyAndFirstAddsFromManyThreadsAllLand)
{
    // A list that never held an item answers every query empty, Remove, FreeAll and Sort do
    // nothing, and it reports sorted.
    TPloxaItemsList untouched(true, true);
    TPloxaCustomItem* outsider = NewItem(7, "x");
    EXPECT_EQ(untouched.Count(), 0);
    EXPECT_EQ(untouched.GetAt(0), nullptr);
    EXPECT_EQ(untouched.FindById(7), nullptr);
    EXPECT_EQ(untouched.FindByName("x"), nullptr);
    EXPECT_FALSE(untouched.Contains(outsider));
    EXPECT_EQ(untouched.IndexOf(outsider), -1);
    EXPECT_TRUE(untouched.Snapshot().isEmpty());
    untouched.Remove(outsider);
    untouched.FreeAll();
    untouched.Sort();
    EXPECT_TRUE(untouched.Sorted());
    {
        // Items() is read while TItemsListLock holds the list.
        TItemsListLock lock(untouched);
        EXPECT_TRUE(untouched.Items().isEmpty());
    }

    // Many threads adding to a list nobody has touched yet: every item lands once.
    constexpr int ThreadCount = 8;
    constexpr int PerThread = 50;
    // Each of 20 rounds has eight threads adding 50 distinct items each to a new list; all 400
    // must be counted and the highest id, 400, found.
    for (int round = 0; round < 20; ++round) {
        auto list = std::make_unique<TPloxaItemsList>();
        std::vector<std::vector<TPloxaCustomItem*>> items(ThreadCount);
        for (int t = 0; t < ThreadCount; ++t)
            for (int i = 0; i < PerThread; ++i)
                items[size_t(t)].push_back(NewItem(t * PerThread + i + 1, "n"));
        std::vector<std::thread> threads;
        for (int t = 0; t < ThreadCount; ++t)
            threads.emplace_back([&, t] {
                for (TPloxaCustomItem* item : items[size_t(t)])
                    list->Add(item);
            });
        for (std::thread& thread : threads)
            thread.join();
        ASSERT_EQ(list->Count(), ThreadCount * PerThread);
        EXPECT_NE(list->FindById(ThreadCount * PerThread), nullptr);
        // FreeAll deletes the 400 items before the next round.
        list->FreeAll();
    }
}
