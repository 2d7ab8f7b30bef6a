#pragma once
// Deleting items per kind: the rows go, the item objects are destroyed (which takes them out of
// every list). Runs inside the transaction of ForEachSelected on the UI thread. Rows of the id
// registry (ploxa_object) stay.
//
// The window hands in what belongs to other parts: stopping playback of the current item and
// releasing an item from the loaders, download queues and the pending notification before it
// is destroyed.
#include <functional>

class TDataManager;
class TPloxaCustomItem;

struct TDeletionHooks
{
    std::function<void(TPloxaCustomItem*)> StopIfPlaying;
    // Called for every item just before it is destroyed.
    std::function<void(TPloxaCustomItem*)> Release;
};

// Radio or TV station, site, feed channel (with its articles), book author (with its books)
// or book. Returns false for kinds deleted elsewhere (library folders, playlists).
bool DeleteItem(TDataManager& db, TPloxaCustomItem* item, const TDeletionHooks& hooks);
