#include "items/ploxamediaplaylist.h"

#include "items/childloading.h"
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
    int count = 0;
    TLoadPass pass;
    for (TRowSet row = ReadPlaylistFileRows(registry.DataManager(), Id); !row.Eof(); row.Next()) {
        if (QFileInfo::exists(row.FieldStr("name")))
            count += pass.LoadChild<TPloxaMediaFile>(registry.MediaFileList, row, Children);
    }
    LoadState = 2;
    return count;
}
