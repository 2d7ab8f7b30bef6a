#pragma once
// The item that "next" and "prior" play after the current one: the neighbouring article of a
// feed channel, the neighbouring entry of the playlist the file was started from, or the
// neighbouring file of the library view (within the artist, year or genre group and on into
// the next group, or within the folder and on into the next folder with files).
//
// UI thread (or any thread holding no list lock); takes the lists' locks while searching.
#include "shell/common/workmode.h"

class TPloxaCustomItem;
class TPloxaMediaItem;

// Null when there is no neighbour in that direction (or the item's kind has none).
TPloxaMediaItem* FindNeighbour(TPloxaCustomItem* current, TPloxaCustomItem* playlist, ELibraryView view,
                               bool forward);
