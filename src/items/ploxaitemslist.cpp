#include "items/ploxaitemslist.h"

#include "items/compareitems.h"
#include "items/ploxacustomitem.h"

#include <algorithm>

TPloxaItemsList::~TPloxaItemsList()
{
    TState* state = StateIfAny();
    if (!state)
        return;
    // Detach from the items still held so none keeps a dangling owner.
    {
        std::lock_guard guard(state->Mutex);
        for (TPloxaCustomItem* item : std::as_const(state->List))
            UnregisterFrom(item);
    }
    delete state;
}

TPloxaItemsList::TState& TPloxaItemsList::State() const
{
    if (TState* state = StateIfAny())
        return *state;
    // Two threads may make one at once: the first to publish wins.
    auto made = std::make_unique<TState>();
    TState* expected = nullptr;
    if (Shared.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel))
        return *made.release();
    return *expected;
}

const QList<TPloxaCustomItem*>& TPloxaItemsList::Items() const
{
    static const QList<TPloxaCustomItem*> None;
    const TState* state = StateIfAny();
    return state ? state->List : None;
}

TPloxaItemsList::ERegistration TPloxaItemsList::RegisterWith(TPloxaCustomItem* item)
{
    std::lock_guard owner(item->OwnerLock);
    // A dying item has already taken its owner list: a list entered now would never hear of
    // its end and keep a dangling pointer.
    if (item->Leaving)
        return ERegistration::Refused;
    auto& owners = item->Owners;
    if (std::find(owners.begin(), owners.end(), this) != owners.end())
        return ERegistration::AlreadyListed;
    owners.push_back(this);
    return ERegistration::Added;
}

bool TPloxaItemsList::HasMember(const TPloxaCustomItem* item) const
{
    // An item sits in a handful of lists: its own short owner list answers faster than a
    // hash of every member, which each list would otherwise keep.
    std::lock_guard owner(item->OwnerLock);
    const auto& owners = item->Owners;
    return std::find(owners.begin(), owners.end(), this) != owners.end();
}

void TPloxaItemsList::UnregisterFrom(TPloxaCustomItem* item)
{
    std::lock_guard owner(item->OwnerLock);
    auto& owners = item->Owners;
    const auto it = std::find(owners.begin(), owners.end(), this);
    if (it != owners.end())
        owners.erase(it);
}

void TPloxaItemsList::IndexUnlocked(TPloxaCustomItem* item)
{
    TState& state = State();
    if (IndexIds && state.ById)
        state.ById->emplace(item->Id, item);
    if (IndexNames) {
        if (!state.Names)
            state.Names = std::make_unique<TNameIndex>();
        state.Names->emplace(item->Name, item);
    }
}

bool TPloxaItemsList::EraseUnlocked(TPloxaCustomItem* item)
{
    if (Unordered)
        return EraseUnordered(item);
    // Items mostly leave from the end (FreeAll, registry teardown), so search backwards.
    QList<TPloxaCustomItem*>& list = State().List;
    const qsizetype index = list.lastIndexOf(item);
    if (index < 0)
        return false;
    list.removeAt(index);
    EraseIndexesOf(item);
    return true;
}

void TPloxaItemsList::EraseIndexesOf(TPloxaCustomItem* item)
{
    const TState& state = State();
    if (IndexNames && state.Names)
        EraseFromNameIndex(item);
    if (IndexIds && state.ById)
        EraseFromIdIndex(item);
}

bool TPloxaItemsList::EraseUnordered(TPloxaCustomItem* item)
{
    TState& state = State();
    QList<TPloxaCustomItem*>& list = state.List;
    const qsizetype index = item->UnorderedSlot;
    if (index < 0 || index >= list.size() || list.at(index) != item)
        return false;
    TPloxaCustomItem* last = list.takeLast();
    if (last != item) {
        list[index] = last;
        last->UnorderedSlot = index;
    }
    item->UnorderedSlot = -1;
    if (IndexIds && state.ById)
        EraseFromIdIndex(item);
    return true;
}

namespace {
// Takes the item's entry out of an index; an item whose key changed while it was listed is
// found by the item itself.
template <class TIndex, class TKey>
void EraseEntryOf(TIndex& index, const TKey& key, const TPloxaCustomItem* item)
{
    auto [first, last] = index.equal_range(key);
    for (auto it = first; it != last; ++it) {
        if (it->second == item) {
            index.erase(it);
            return;
        }
    }
    for (auto it = index.begin(); it != index.end(); ++it) {
        if (it->second == item) {
            index.erase(it);
            return;
        }
    }
}
} // namespace

void TPloxaItemsList::EraseFromNameIndex(TPloxaCustomItem* item)
{
    EraseEntryOf(*State().Names, item->Name, item);
}

void TPloxaItemsList::EraseFromIdIndex(TPloxaCustomItem* item)
{
    EraseEntryOf(*State().ById, item->Id, item);
}

void TPloxaItemsList::AppendUnlocked(TPloxaCustomItem* item)
{
    QList<TPloxaCustomItem*>& list = State().List;
    if (Unordered)
        item->UnorderedSlot = list.size();
    list.append(item);
    IndexUnlocked(item);
}

bool TPloxaItemsList::Add(TPloxaCustomItem* item)
{
    if (!item)
        return false;
    std::lock_guard guard(State().Mutex);
    IsSorted = false;
    if (RegisterWith(item) != ERegistration::Added)
        return false;
    AppendUnlocked(item);
    return true;
}

int TPloxaItemsList::AddMany(std::span<TPloxaCustomItem* const> items,
                             std::vector<TPloxaCustomItem*>* refused)
{
    TState& state = State();
    std::lock_guard guard(state.Mutex);
    IsSorted = false;
    // Room for all at once: growing item by item reallocates a short list again and again.
    // Not so the hash indexes: a reserve per batch would rehash a big index for every batch,
    // where their own growth doubles.
    state.List.reserve(state.List.size() + qsizetype(items.size()));
    int added = 0;
    for (TPloxaCustomItem* item : items) {
        if (!item)
            continue;
        switch (RegisterWith(item)) {
        case ERegistration::Added:
            AppendUnlocked(item);
            ++added;
            break;
        case ERegistration::Refused:
            if (refused)
                refused->push_back(item);
            break;
        case ERegistration::AlreadyListed:
            break;
        }
    }
    return added;
}

void TPloxaItemsList::RemoveLiveItems()
{
    TState* state = StateIfAny();
    if (!state)
        return;
    QList<TPloxaCustomItem*>& list = state->List;
    std::lock_guard guard(state->Mutex);
    IsSorted = false;
    qsizetype kept = 0;
    for (qsizetype index = 0; index < list.size(); ++index) {
        TPloxaCustomItem* item = list.at(index);
        bool live = false;
        {
            std::lock_guard owner(item->OwnerLock);
            auto& owners = item->Owners;
            const auto it = std::find(owners.begin(), owners.end(), this);
            // A dying item has already taken its owner list: it no longer names this list.
            live = it != owners.end();
            if (live)
                owners.erase(it);
        }
        if (live) {
            EraseIndexesOf(item);
            if (Unordered)
                item->UnorderedSlot = -1;
            continue;
        }
        if (Unordered)
            item->UnorderedSlot = kept;
        list[kept++] = item;
    }
    list.resize(kept);
}

void TPloxaItemsList::Insert(int index, TPloxaCustomItem* item)
{
    if (!item)
        return;
    TState& state = State();
    std::lock_guard guard(state.Mutex);
    if (Unordered) {
        Add(item); // it has no place to move to
        return;
    }
    IsSorted = false;
    switch (RegisterWith(item)) {
    case ERegistration::Refused:
        return;
    case ERegistration::Added:
        IndexUnlocked(item);
        break;
    case ERegistration::AlreadyListed:
        state.List.removeAt(state.List.indexOf(item));
        break;
    }
    state.List.insert(std::clamp<qsizetype>(index, 0, state.List.size()), item);
}

void TPloxaItemsList::Remove(TPloxaCustomItem* item)
{
    TState* state = StateIfAny();
    if (!state)
        return;
    std::lock_guard guard(state->Mutex);
    IsSorted = false;
    if (!item || !HasMember(item))
        return;
    EraseUnlocked(item);
    UnregisterFrom(item);
}

void TPloxaItemsList::RemoveDestroyed(TPloxaCustomItem* item)
{
    // A list that holds the item has its state.
    std::lock_guard guard(State().Mutex);
    if (EraseUnlocked(item))
        IsSorted = false;
}

void TPloxaItemsList::FreeAll()
{
    // The lock is not held while an item dies: its destructor takes the locks of its other
    // lists, and holding this one meanwhile would order list locks against each other.
    TState* state = StateIfAny();
    if (!state)
        return;
    for (;;) {
        TPloxaCustomItem* item = nullptr;
        {
            std::lock_guard guard(state->Mutex);
            if (state->List.isEmpty())
                return;
            item = state->List.last();
            EraseUnlocked(item);
            UnregisterFrom(item);
        }
        delete item;
    }
}

void TPloxaItemsList::BuildIdIndex() const
{
    TState& state = State();
    state.ById = std::make_unique<TIdIndex>();
    state.ById->reserve(size_t(state.List.size()));
    for (TPloxaCustomItem* item : state.List)
        state.ById->emplace(item->Id, item);
}

TPloxaCustomItem* TPloxaItemsList::FindById(int id) const
{
    TState* state = StateIfAny();
    if (!state)
        return nullptr;
    std::lock_guard guard(state->Mutex);
    if (IndexIds) {
        if (!state->ById)
            BuildIdIndex();
        const auto matches = state->ById->count(id);
        if (matches == 0)
            return nullptr;
        if (matches == 1) {
            TPloxaCustomItem* item = state->ById->find(id)->second;
            return item->Id == id ? item : nullptr;
        }
    }
    for (TPloxaCustomItem* item : state->List) {
        if (item->Id == id)
            return item;
    }
    return nullptr;
}

TPloxaCustomItem* TPloxaItemsList::FindByName(const QString& name) const
{
    TState* state = StateIfAny();
    if (!state)
        return nullptr;
    std::lock_guard guard(state->Mutex);
    const QList<TPloxaCustomItem*>& list = state->List;
    if (IndexNames) {
        if (!state->Names)
            return nullptr;
        TPloxaCustomItem* first = nullptr;
        qsizetype firstIndex = -1;
        // The items of this key only: walking on to the next key would compare names again.
        const auto [begin, end] = state->Names->equal_range(name);
        for (auto it = begin; it != end; ++it) {
            TPloxaCustomItem* candidate = it->second;
            if (candidate->Name != name)
                continue;
            if (!first)
                first = candidate;
            else {
                // Several items of one name: the first in list order, as the search finds.
                if (firstIndex < 0)
                    firstIndex = list.indexOf(first);
                const qsizetype index = list.indexOf(candidate);
                if (index < firstIndex) {
                    first = candidate;
                    firstIndex = index;
                }
            }
        }
        return first;
    }
    for (TPloxaCustomItem* item : list) {
        if (item->Name == name)
            return item;
    }
    return nullptr;
}

TPloxaCustomItem* TPloxaItemsList::Find(const TPloxaCustomItem* item) const
{
    TState* state = StateIfAny();
    if (!state)
        return nullptr;
    std::lock_guard guard(state->Mutex);
    return item && HasMember(item) ? const_cast<TPloxaCustomItem*>(item) : nullptr;
}

bool TPloxaItemsList::Contains(const TPloxaCustomItem* item) const
{
    return Find(item) != nullptr;
}

int TPloxaItemsList::IndexOf(const TPloxaCustomItem* item) const
{
    TState* state = StateIfAny();
    if (!state)
        return -1;
    std::lock_guard guard(state->Mutex);
    if (!item || !HasMember(item))
        return -1;
    return int(state->List.indexOf(const_cast<TPloxaCustomItem*>(item)));
}

TPloxaCustomItem* TPloxaItemsList::GetAt(int index) const
{
    TState* state = StateIfAny();
    if (!state)
        return nullptr;
    std::lock_guard guard(state->Mutex);
    if (index < 0 || index >= state->List.size())
        return nullptr;
    return state->List.at(index);
}

int TPloxaItemsList::Count() const
{
    TState* state = StateIfAny();
    if (!state)
        return 0;
    std::lock_guard guard(state->Mutex);
    return int(state->List.size());
}

QList<TPloxaCustomItem*> TPloxaItemsList::Snapshot() const
{
    TState* state = StateIfAny();
    if (!state)
        return {};
    std::lock_guard guard(state->Mutex);
    const QList<TPloxaCustomItem*>& list = state->List;
    // A copy of its own, not a shared one: with a shared array, this list's next change on
    // another thread decides by an unordered look at the reference count whether it writes
    // the very array the caller is still reading.
    return QList<TPloxaCustomItem*>(list.cbegin(), list.cend());
}

void TPloxaItemsList::Sort()
{
    TState* state = StateIfAny();
    if (!state) {
        IsSorted = true;
        return;
    }
    std::lock_guard guard(state->Mutex);
    QList<TPloxaCustomItem*>& list = state->List;
    if (IsSorted)
        return;
    const auto before = [](const TPloxaCustomItem* a, const TPloxaCustomItem* b) {
        return CompareItems(a, b) < 0;
    };
    // Pages of articles arrive in order behind the ones loaded before, so the list is mostly
    // in order already; one pass tells, where a sort per page made loading quadratic.
    if (std::is_sorted(list.begin(), list.end(), before)) {
        IsSorted = true;
        return;
    }
    // A stable merge sort: CompareItems is not a strict weak order across mixed kinds (articles
    // by date, the rest by name), and a quicksort may then run past the ends of the list.
    std::stable_sort(list.begin(), list.end(), before);
    if (Unordered) {
        for (qsizetype index = 0; index < list.size(); ++index)
            list.at(index)->UnorderedSlot = index;
    }
    IsSorted = true;
}
