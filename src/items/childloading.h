#pragma once
// The child-loading pattern shared by every LoadChildren that reads rows: the row's id is
// looked up in the registry list of the child's kind, so a row already loaded elsewhere
// yields the same object; an unknown id gets a new item filled from the row.
#include "items/ploxaitemslist.h"
#include "storage/rowset.h"

#include <memory>
#include <thread>

// The item of the row's id in registryList, created and filled from the row when absent. The
// list stays locked across the look-up and the creation, so two threads loading the same row
// never create two objects. A row that fails to load leaves nothing behind (and raises).
// The pointer is safe only on the user-interface thread, where items are destroyed; a loader
// thread goes through TLoadPass.
template <class T> T* FindOrLoadItem(TPloxaItemsList& registryList, const TRowSet& row)
{
    const int id = row.FieldInt("id");
    TItemsListLock guard(registryList);
    if (TPloxaCustomItem* found = registryList.FindById(id))
        return static_cast<T*>(found);
    auto item = std::make_unique<T>();
    item->LoadFromRow(row);
    T* loaded = item.release();
    registryList.Add(loaded);
    return loaded;
}

// Adds the item to the children unless it is there; returns 1 when added, else 0 (also for
// an item whose destructor has begun, which no list accepts).
inline int AddChildOnce(TPloxaItemsList& children, TPloxaCustomItem* child)
{
    return children.Add(child) ? 1 : 0;
}

// One loader pass's hold on the items it finds or creates, from the look-up until it has
// published them (as children, favourites...). The user-interface thread may delete any of
// them meanwhile. Every item the pass takes sits in its Held list, whose lock the pass keeps
// from start to end: a deleted item's destructor waits for that lock before the item's memory
// goes, and from the moment the destructor began no list accepts the item. So the pass never
// reads freed memory and never publishes a pointer about to dangle. Deleting an item that a
// pass holds waits for the pass to end; no other deletion does.
// Lock order: Held, then a registry list, then a children list, then an item's owner lock.
class TLoadPass
{
public:
    TLoadPass() { Held.Lock(); }
    ~TLoadPass()
    {
        // Let go of the live items at once. An item whose destructor has begun no longer names
        // this list among its owners: it waits for the lock to leave by itself, and the list
        // must outlive that.
        Held.RemoveLiveItems();
        Held.Unlock();
        while (Held.Count() > 0)
            std::this_thread::yield();
    }
    TLoadPass(const TLoadPass&) = delete;
    TLoadPass& operator=(const TLoadPass&) = delete;

    // The row's item, found in or added to registryList as FindOrLoadItem does, and held for
    // the rest of the pass; null when the item found is being destroyed.
    template <class T> T* FindOrLoad(TPloxaItemsList& registryList, const TRowSet& row)
    {
        TItemsListLock guard(registryList);
        // An item found on its way out is refused before it is cast to its (destroyed) kind.
        if (TPloxaCustomItem* found = registryList.FindById(row.FieldInt("id")))
            return Hold(found) ? static_cast<T*>(found) : nullptr;
        T* item = FindOrLoadItem<T>(registryList, row);
        return Hold(item) ? item : nullptr;
    }

    // Holds an item the pass created itself; call it before the item joins a shared list.
    // False when the item is being destroyed.
    bool Hold(TPloxaCustomItem* item)
    {
        return Held.Add(item) || Held.Contains(item);
    }

    // Hold for many items in one lock round; the items being destroyed are written to refused.
    void HoldMany(std::span<TPloxaCustomItem* const> items, std::vector<TPloxaCustomItem*>& refused)
    {
        Held.AddMany(items, &refused);
    }

    // FindOrLoad, then AddChildOnce: 1 when the item joined the children.
    template <class T>
    int LoadChild(TPloxaItemsList& registryList, const TRowSet& row, TPloxaItemsList& children)
    {
        T* item = FindOrLoad<T>(registryList, row);
        return item ? AddChildOnce(children, item) : 0;
    }

private:
    TPloxaItemsList Held{false};
};
