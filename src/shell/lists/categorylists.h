#pragma once
// Fills the registry's category lists at start: the "Recent" categories, radio and TV
// categories, the five favourite categories, feed channels, book authors, playlists and
// media folders; and queues what loads in the background on its loader. UI thread, after
// the catalogue import and before the loaders resume (they are queued suspended).
#include <functional>

class TDataManager;
class TDetailsLoader;
class TPloxaCustomItem;

struct TCategoryQueues
{
    TDetailsLoader* Radio = nullptr;
    TDetailsLoader* TV = nullptr;
    TDetailsLoader* Feed = nullptr;
    TDetailsLoader* Library = nullptr;
    TDetailsLoader* Book = nullptr;
    // Queues an item with a load mode on a loader (the window's loader bridge).
    std::function<void(TDetailsLoader&, TPloxaCustomItem*, int)> Enqueue;
};

void BuildCategoryLists(TDataManager& db, const TCategoryQueues& queues);
