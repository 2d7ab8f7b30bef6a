#pragma once
// A thread-safe list of item references without duplicates, the list type of every item
// relation (a category's children, the favourites, the registry lists).
//
// Ownership: the list never owns its items, except that FreeAll destroys them. Every list an
// item sits in is registered in the item's OwnerLists, so destroying the item removes it from
// every list, and destroying a list detaches it from the items it still holds.
//
// Threads: every operation takes the list's own (recursive) lock; any thread may call them.
// Lock order: a list's lock is always taken before an item's owner lock, never the other way
// round, so no thread ever waits for a list while holding an item's owner lock. Destroying
// items and destroying lists is left to the user-interface thread (loader threads only add).
// A loader that keeps items between finding and publishing them holds them with a TLoadPass
// (childloading.h); once an item's destructor has begun, no list accepts it.
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

class TPloxaCustomItem;

class TPloxaItemsList
{
public:
    // indexIds: keep a hash of the ids for FindById. A list whose items get their Id only
    // after they joined it (AllItems: the constructor adds them) passes false and searches.
    // indexNames: keep a hash of the names for FindByName (the library's view nodes, looked
    // up by name for every file loaded); its items' names must not change while they sit in it.
    // unordered: removal moves the last item into the gap, so it costs the same at any place;
    // only for a list whose order nobody reads (AllItems, which every item of the program joins).
    // The item keeps its place in that list itself, so an item sits in one such list at most.
    explicit TPloxaItemsList(bool indexIds = true, bool indexNames = false, bool unordered = false)
        : IndexIds(indexIds), IndexNames(indexNames), Unordered(unordered)
    {
    }
    ~TPloxaItemsList();
    TPloxaItemsList(const TPloxaItemsList&) = delete;
    TPloxaItemsList& operator=(const TPloxaItemsList&) = delete;

    // Appends the item unless it is present (true when appended); clears Sorted either way. An
    // item whose destructor has begun is not added (see TLoadPass).
    bool Add(TPloxaCustomItem* item);
    // Add for many items under one lock round, in their order; returns how many were appended.
    // When refused is given, the items whose destructor has begun are written there.
    int AddMany(std::span<TPloxaCustomItem* const> items, std::vector<TPloxaCustomItem*>* refused = nullptr);
    // Moves the item to index (appends when index is past the end), adding it when absent.
    void Insert(int index, TPloxaCustomItem* item);
    // Clears Sorted and removes the item; an item not in the list is ignored.
    void Remove(TPloxaCustomItem* item);
    // Destroys every item of the list, last first; each leaves every list it was in.
    void FreeAll();

    // First item in list order with this id / exactly this name (case-sensitive), or null.
    // In an indexed list an item's Id must not change while it sits in the list.
    TPloxaCustomItem* FindById(int id) const;
    TPloxaCustomItem* FindByName(const QString& name) const;
    TPloxaCustomItem* Find(const TPloxaCustomItem* item) const;
    bool Contains(const TPloxaCustomItem* item) const;
    int IndexOf(const TPloxaCustomItem* item) const;
    // Null when the index is out of range.
    TPloxaCustomItem* GetAt(int index) const;
    int Count() const;
    // A copy of the items taken under the lock, for passes that call out while iterating.
    QList<TPloxaCustomItem*> Snapshot() const;

    // While locked, the caller may read Items() directly and call any operation of this list.
    void Lock() const { State().Mutex.lock(); }
    void Unlock() const { Shared.load(std::memory_order_acquire)->Mutex.unlock(); }
    const QList<TPloxaCustomItem*>& Items() const;

    // Sorts with CompareItems unless Sorted; then sets Sorted.
    void Sort();
    bool Sorted() const { return IsSorted.load(); }

private:
    friend class TPloxaCustomItem;
    friend class TLoadPass;
    // Appends an item registered with this list just now; the lock is held.
    void AppendUnlocked(TPloxaCustomItem* item);
    // Lets go of every item whose destructor has not begun, in one lock round; a dying item
    // stays until its destructor takes it out (TLoadPass waits for that).
    void RemoveLiveItems();
    // Called by a dying item's destructor: drops the item without touching its owner lock.
    void RemoveDestroyed(TPloxaCustomItem* item);
    // Enters a new member into the id and name indexes.
    void IndexUnlocked(TPloxaCustomItem* item);
    // Drops the item from the list and its indexes; false when it was not listed.
    bool EraseUnlocked(TPloxaCustomItem* item);
    bool EraseUnordered(TPloxaCustomItem* item);
    // Drops the item from the id and name indexes only.
    void EraseIndexesOf(TPloxaCustomItem* item);
    void EraseFromIdIndex(TPloxaCustomItem* item);
    void EraseFromNameIndex(TPloxaCustomItem* item);
    enum class ERegistration
    {
        Added,
        AlreadyListed,
        Refused
    };
    // Enters this list among the item's owners; Refused once the item's destructor has begun.
    ERegistration RegisterWith(TPloxaCustomItem* item);
    void UnregisterFrom(TPloxaCustomItem* item);
    // Membership is the item's own record of its lists.
    bool HasMember(const TPloxaCustomItem* item) const;

    const bool IndexIds;
    const bool IndexNames;
    const bool Unordered;
    std::atomic<bool> IsSorted{false};
    // Fills ById from the list on the first FindById.
    void BuildIdIndex() const;

    // Built on the first FindById and kept up to date from then on: most lists (a view node's
    // files, a category's children) are never searched by id, and a node per member is the
    // dearest part of joining them. Both indexes are held by pointer and made when needed.
    using TIdIndex = std::unordered_multimap<int, TPloxaCustomItem*>;
    // By name. Not a QMultiHash: finding the end of a key's items there walks the empty
    // buckets that follow it.
    // Qt's seeded string hash costs several times the lookup itself; the names are the
    // library's own tags.
    struct TNameHash
    {
        size_t operator()(const QString& name) const noexcept
        {
            return std::hash<std::u16string_view>{}(
                std::u16string_view(reinterpret_cast<const char16_t*>(name.constData()), size_t(name.size())));
        }
    };
    // Made with the first member of a list that indexes names. An item leaves it under its
    // name; no table of the names items joined with: a QHash's first block alone is 4 kB, and
    // every view node has such a list.
    using TNameIndex = std::unordered_multimap<QString, TPloxaCustomItem*, TNameHash>;

    // Everything but the settings, made when the list is first locked. Every item carries a
    // list (its Children) that most never use: a library file, a station, an article. Without
    // this, those empty lists alone took about a tenth of the memory of a large library.
    struct TState
    {
        std::recursive_mutex Mutex;
        QList<TPloxaCustomItem*> List;
        std::unique_ptr<TIdIndex> ById;
        std::unique_ptr<TNameIndex> Names;
    };
    // The state, made now when there is none yet.
    TState& State() const;
    // The state when there is one: a list never locked has no members.
    TState* StateIfAny() const { return Shared.load(std::memory_order_acquire); }
    mutable std::atomic<TState*> Shared{nullptr};
};

// Holds a list's lock for a scope.
class TItemsListLock
{
public:
    explicit TItemsListLock(const TPloxaItemsList& list) : Locked(list) { Locked.Lock(); }
    ~TItemsListLock() { Locked.Unlock(); }
    TItemsListLock(const TItemsListLock&) = delete;
    TItemsListLock& operator=(const TItemsListLock&) = delete;

private:
    const TPloxaItemsList& Locked;
};
