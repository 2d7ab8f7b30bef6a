#pragma once
// TLoadableItem: what a details loader needs of an item. The item model's base item
// implements it (or an adapter does); the loader never owns, copies or frees items.
//
// Contract for implementers:
//  - AddPendingLoad(kind) is called on the UI thread by TDetailsLoader::Enqueue, possibly
//    while the loader thread runs RunPendingLoads of the same item: keep PendingLoads
//    thread-safe (an atomic bit set is enough).
//  - RunPendingLoads() is called on the loader thread: it performs every pending kind and
//    returns the number of children it loaded. It must not wait for the UI thread (no
//    synchronised calls), because TDetailsLoader::Dequeue waits on the UI thread for a
//    running load of the item. It does not clear PendingLoads: the OnLoaded handler does.
//  - Exceptions thrown by RunPendingLoads are caught by the loader; OnLoaded is then skipped.
class TLoadableItem
{
public:
    virtual void AddPendingLoad(int kind) = 0;
    virtual int RunPendingLoads() = 0;

protected:
    ~TLoadableItem() = default;
};
