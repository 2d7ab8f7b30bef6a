/*
 * Loads a playlist's name and, on demand, its files. Rows from ReadPlaylistFileRows whose file
 * exists are gathered in a TMediaFileBatch and added to Children in one call.
 */
#include "items/ploxamediaplaylist.h"

#include "items/mediafilebatch.h"
#include "items/ploxamediafile.h"
#include "items/ploxaobjects.h"
#include "storage/datamanager.h"
#include "storage/listreaders.h"

#include <QFileInfo>

void TPloxaMediaPlayList::LoadFromRow(const TRowSet& row)
{
    TPloxaCustomMediaFolder::LoadFromRow(row);
    Name = row.FieldStr("name");
}

int TPloxaMediaPlayList::LoadChildren(int)
{
    TPloxaObjects& registry = RequireRegistry();
    TMediaFileBatch files(registry);
    for (TRowSet row = ReadPlaylistFileRows(registry.DataManager(), Id); !row.Eof(); row.Next()) {
        const QString name = files.FileNameOf(row);
        // Missing files are only skipped; unlike folder loading, no rows are deleted.
        if (QFileInfo::exists(name))
            files.Take(row, name);
    }
    const int count = files.AddTo(Children);
    LoadState = 2;
    return count;
}
