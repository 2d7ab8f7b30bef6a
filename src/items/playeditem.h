#pragma once
// The item the player remembered at the end of the last run, read by its id so it can play
// at start before any list that would hold it has loaded.
#include <QString>

class TPloxaMediaItem;
class TPloxaObjects;

// The registry's item of that class and id, loaded from its row when not yet known; nullptr
// when the class is not one the player remembers or the row is gone.
TPloxaMediaItem* LoadPlayedItem(TPloxaObjects& registry, const QString& className, int id);
