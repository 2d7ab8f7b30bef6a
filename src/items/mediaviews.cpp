/*
 * Keeps the library's folder tree and category nodes in shape. LinkFolders hangs loaded folders
 * below their parents, SetDepths numbers the levels of a node tree recursively, and
 * PruneEmptyNodes deletes category nodes with no files while holding the views lock.
 */
#include "items/mediaviews.h"

#include "items/ploxamediafolder.h"
#include "items/ploxaobjects.h"

namespace {
constexpr int DepthLimit = 512; // folder rows pointing at each other must not recurse forever

void SetDepthsBelow(TPloxaItemsList& list, int depth)
{
    // A cycle of sub-folders ends here once depth passes DepthLimit, instead of recursing until
    // the stack runs out.
    if (depth > DepthLimit)
        return;
    for (TPloxaCustomItem* item : list.Snapshot()) {
        auto* node = static_cast<TPloxaCustomMediaFolder*>(item);
        node->Depth = depth;
        SetDepthsBelow(node->SubFolders, depth + 1);
    }
}

void PruneList(TPloxaItemsList& list, const std::function<void(TPloxaCustomItem*)>& releasing)
{
    // The walk runs backwards because deleting a node removes it from this list through its
    // destructor; the indices not yet visited stay valid.
    for (int index = list.Count() - 1; index >= 0; --index) {
        auto* node = static_cast<TPloxaCustomMediaFolder*>(list.GetAt(index));
        if (!node)
            continue;
        // Sub-nodes are pruned before their parent is tested, so none is visited after its parent
        // is deleted.
        PruneList(node->SubFolders, releasing);
        if (node->Children.Count() == 0) {
            // The callback hears of the node while it still exists.
            if (releasing)
                releasing(node);
            delete node;
        }
    }
}
} // namespace

void LinkFolders()
{
    TPloxaObjects& registry = RequireRegistry();
    for (TPloxaCustomItem* item : registry.MediaFolderList.Snapshot()) {
        if (item->Kind() != EItemKind::MediaFolder)
            continue;
        auto* folder = static_cast<TPloxaMediaFolder*>(item);
        // Skipping linked folders keeps a repeated call from adding a folder twice to its parent's
        // SubFolders.
        if (folder->Linked)
            continue;
        if (folder->ParentId <= 0) {
            folder->Linked = true;
            continue;
        }
        TPloxaCustomItem* parent = registry.MediaFolderList.FindById(folder->ParentId);
        // A parent that is not loaded leaves the folder unlinked for a later call; a folder naming
        // itself or a non-folder as parent is skipped the same way.
        if (!parent || parent == folder || parent->Kind() != EItemKind::MediaFolder)
            continue;
        folder->Parent = static_cast<TPloxaMediaFolder*>(parent);
        folder->Parent->SubFolders.Add(folder);
        folder->Linked = true;
    }
}

void SetDepths(TPloxaItemsList& list, int depth)
{
    SetDepthsBelow(list, depth);
}

void PruneEmptyNodes(const std::function<void(TPloxaCustomItem*)>& releasing)
{
    TPloxaObjects& registry = RequireRegistry();
    std::lock_guard views(registry.ViewsLock());
    for (TPloxaItemsList* list :
         {&registry.AlbumList, &registry.ArtistList, &registry.YearList, &registry.GenreList})
        PruneList(*list, releasing);
}
