#pragma once
// Gathers the facts the command rules need from the selected rows and the registry.
// UI thread; reads item states that loaders and downloads update (atomics).
#include "shell/common/commandstates.h"
#include "shell/common/foreachselected.h"

class TPloxaCustomItem;
class TPloxaObjects;

TCommandContext GatherCommandContext(EWorkMode mode, ELibraryView view, TPloxaCustomItem* selectedItem,
                                     TPloxaCustomItem* selectedCategory, const TListSelection& items,
                                     const TListSelection& categories, const TPloxaObjects& registry);
