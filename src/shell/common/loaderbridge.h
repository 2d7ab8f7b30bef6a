#pragma once
// Hands items to the details loaders. A loader works on TLoadableItem; the bridge keeps one
// small adapter per queued item that forwards to the item's pending loads, and maps the
// loader's completion back to the item. UI thread (the loader calls the adapters on its own
// thread, which only touch the item's atomic pending loads and RunPendingLoads).
#include "net/loadableitem.h"

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class TDetailsLoader;
class TPloxaCustomItem;

class TLoaderBridge
{
public:
    using TLoadedHandler = std::function<void(TDetailsLoader& loader, TPloxaCustomItem* item, int count)>;

    explicit TLoaderBridge(TLoadedHandler handler);
    ~TLoaderBridge();

    // Wires the loader's completion to the handler; call before the loader resumes.
    void Attach(TDetailsLoader& loader);
    // Queues the item with a load mode on the loader.
    void Enqueue(TDetailsLoader& loader, TPloxaCustomItem* item, int mode);
    bool IsQueued(TDetailsLoader& loader, TPloxaCustomItem* item) const;
    // Moves the item to the head of whichever loader's queue holds it.
    void LoadFirst(TPloxaCustomItem* item);
    // Takes the item out of every attached loader (waiting for a running load of it) and
    // forgets its adapter; call before the item is destroyed.
    void Forget(TPloxaCustomItem* item);

private:
    class TAdapter;
    TLoadableItem* AdapterOf(TPloxaCustomItem* item);
    TPloxaCustomItem* ItemOf(TLoadableItem* loadable) const;

    TLoadedHandler Handler;
    std::vector<TDetailsLoader*> Loaders;
    mutable std::mutex Lock; // the loaders report on the UI thread, but keep the map honest
    std::unordered_map<TPloxaCustomItem*, std::unique_ptr<TAdapter>> Adapters;
};
