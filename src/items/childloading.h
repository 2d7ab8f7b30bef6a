#pragma once
// The child-loading pattern shared by every LoadChildren that reads rows: the row's id is
// looked up in the registry list of the child's kind, so a row already loaded elsewhere
// yields the same object; an unknown id gets a new item filled from the row.
#include "items/ploxaitemslist.h"
#include "storage/rowset.h"

#include <memory>

// The item of the row's id in registryList, created and filled from the row when absent. The
// list stays locked across the look-up and the creation, so two threads loading the same row
// never create two objects. A row that fails to load leaves nothing behind (and raises).
template <class T> T* FindOrLoadItem(TPloxaItemsList& registryList, const TRowSet& row)
{
    const int id = row.FieldInt("id");
    TItemsListLock guard(registryList);
    if (TPloxaCustomItem* found = registryList.FindById(id))
        return static_cast<T*>(found);
    auto item = std::make_unique<T>();
    item->LoadFromRow(row);
    T* loaded = item.release();
    registryList.Add(loaded);
    return loaded;
}

// Adds the item to the children unless it is there; returns 1 when added, else 0.
inline int AddChildOnce(TPloxaItemsList& children, TPloxaCustomItem* child)
{
    return children.Add(child) ? 1 : 0;
}
