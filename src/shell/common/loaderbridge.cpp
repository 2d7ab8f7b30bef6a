/*
 * Connects details loaders, which work on TLoadableItem, to items. AdapterOf makes one adapter per
 * item on first Enqueue and keeps it in Adapters until Forget. ItemOf maps a loader's report back
 * through the adapter, and Attach routes each report to Handler. Lock guards the map.
 */
#include "shell/common/loaderbridge.h"

#include "items/ploxacustomitem.h"
#include "net/detailsloader.h"

class TLoaderBridge::TAdapter final : public TLoadableItem
{
public:
    explicit TAdapter(TPloxaCustomItem* item) : Item(item) {}
    void AddPendingLoad(int kind) override { Item->AddPendingLoad(kind); }
    int RunPendingLoads() override { return Item->RunPendingLoads(); }
    TPloxaCustomItem* const Item;
};

TLoaderBridge::TLoaderBridge(TLoadedHandler handler) : Handler(std::move(handler))
{
}

TLoaderBridge::~TLoaderBridge() = default;

void TLoaderBridge::Attach(TDetailsLoader& loader)
{
    Loaders.push_back(&loader);
    // Reports with a null loadable are dropped, and so are all reports while no Handler is set.
    loader.SetOnLoaded([this](TDetailsLoader& from, TLoadableItem* loadable, int count) {
        if (TPloxaCustomItem* item = ItemOf(loadable))
            if (Handler)
                Handler(from, item, count);
    });
}

TLoadableItem* TLoaderBridge::AdapterOf(TPloxaCustomItem* item)
{
    std::lock_guard guard(Lock);
    // operator[] inserts an empty pointer for a new item, so enqueuing the same item again reuses
    // its one adapter.
    auto& adapter = Adapters[item];
    if (!adapter)
        adapter = std::make_unique<TAdapter>(item);
    return adapter.get();
}

TPloxaCustomItem* TLoaderBridge::ItemOf(TLoadableItem* loadable) const
{
    // The cast holds because every loadable this bridge gives a loader comes from AdapterOf.
    return loadable ? static_cast<TAdapter*>(loadable)->Item : nullptr;
}

void TLoaderBridge::Enqueue(TDetailsLoader& loader, TPloxaCustomItem* item, int mode)
{
    if (item)
        loader.Enqueue(AdapterOf(item), mode);
}

bool TLoaderBridge::IsQueued(TDetailsLoader& loader, TPloxaCustomItem* item) const
{
    std::lock_guard guard(Lock);
    const auto found = Adapters.find(item);
    return found != Adapters.end() && loader.IsQueued(found->second.get());
}

void TLoaderBridge::LoadFirst(TPloxaCustomItem* item)
{
    std::lock_guard guard(Lock);
    const auto found = Adapters.find(item);
    if (found == Adapters.end())
        return;
    for (TDetailsLoader* loader : Loaders)
        if (loader->MoveToFront(found->second.get()))
            return;
}

void TLoaderBridge::Forget(TPloxaCustomItem* item)
{
    std::unique_ptr<TAdapter> adapter;
    {
        std::lock_guard guard(Lock);
        const auto found = Adapters.find(item);
        if (found == Adapters.end())
            return;
        // The adapter is moved out so it stays alive while the loaders dequeue it; Dequeue runs
        // after the lock is released, so a wait for a running load does not hold Lock.
        adapter = std::move(found->second);
        Adapters.erase(found);
    }
    for (TDetailsLoader* loader : Loaders)
        loader->Dequeue(adapter.get());
}
