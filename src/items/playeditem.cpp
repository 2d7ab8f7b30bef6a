/*
 * Reads the remembered item's row by class name and id, then hands it to the registry list of that
 * class.
 */
#include "items/playeditem.h"

#include "items/childloading.h"
#include "items/ploxamediafile.h"
#include "items/ploxaobjects.h"
#include "items/ploxaradiostation.h"
#include "items/ploxarssarticle.h"
#include "storage/listreaders.h"

TPloxaMediaItem* LoadPlayedItem(TPloxaObjects& registry, const QString& className, int id)
{
    // An id of 0 returns nullptr without querying.
    if (id == 0)
        return nullptr;
    const TRowSet row = ReadPlayedItemRow(registry.DataManager(), className, id);
    if (row.Eof())
        return nullptr;
    // FindOrLoadItem returns the list's existing item for the row's id when there is one, so the
    // player shares it rather than holding a second copy.
    if (className == QLatin1String("TPloxaRadioStation"))
        return FindOrLoadItem<TPloxaRadioStation>(registry.RadioStationList, row);
    if (className == QLatin1String("TPloxaTVStation"))
        return FindOrLoadItem<TPloxaTVStation>(registry.TVStationList, row);
    if (className == QLatin1String("TPloxaRSSArticle"))
        return FindOrLoadItem<TPloxaRSSArticle>(registry.FeedArticleList, row);
    if (className == QLatin1String("TPloxaMediaFile"))
        return FindOrLoadItem<TPloxaMediaFile>(registry.MediaFileList, row);
    return nullptr;
}
