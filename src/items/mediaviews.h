#pragma once
// Maintenance of the library's category nodes, run by the main window after folders were
// loaded or files changed. User-interface thread.
#include <functional>

class TPloxaCustomItem;
class TPloxaItemsList;

// Hangs every unlinked folder of MediaFolderList below its parent (when the parent is loaded;
// otherwise it stays unlinked and is tried again next time). Roots count as linked.
void LinkFolders();
// Depth := depth for every node of the list, depth + 1 below it, and so on.
void SetDepths(TPloxaItemsList& list, int depth);
// Destroys the album, artist, year and genre nodes left without files, sub-nodes first;
// releasing (when set) hears of each node just before it goes.
void PruneEmptyNodes(const std::function<void(TPloxaCustomItem*)>& releasing = {});
