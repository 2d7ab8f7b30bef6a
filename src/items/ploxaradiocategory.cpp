/*
 * Loads radio and TV station categories and their stations. Both kinds share LoadStations, which
 * runs the category's station query with its Id, hands each row to one TLoadPass along with the
 * registry's station list and the category's children, and marks the category loaded (LoadState
 * 2).
 */
#include "items/ploxaradiocategory.h"

#include "items/childloading.h"
#include "items/ploxaobjects.h"
#include "items/ploxaradiostation.h"
#include "storage/datamanager.h"

#include <algorithm>

namespace {
template <class TStation>
int LoadStations(TPloxaCustomItem& category, const QString& sql, TPloxaItemsList& registryList)
{
    // The count sums what LoadChild returns for each row.
    int count = 0;
    TLoadPass pass;
    for (TRowSet row = RequireRegistry().DataManager().OpenQuery(sql, {category.Id}); !row.Eof(); row.Next())
        count += pass.LoadChild<TStation>(registryList, row, category.Children);
    category.LoadState = 2;
    return count;
}
} // namespace

int TPloxaStationCategory::ShownCount() const
{
    const int loaded = Children.Count();
    // Before loading finishes, the larger of loaded and stored counts is shown: with 3 children
    // loaded and StoredCount 40 this gives 40; once LoadState is 2, only the loaded count.
    return LoadState.load() == 2 ? loaded : std::max(loaded, StoredCount.load());
}

int TPloxaRadioCategory::LoadChildren(int)
{
    return LoadStations<TPloxaRadioStation>(
        *this, QStringLiteral("SELECT sta.*  FROM ploxa_radio_station sta WHERE sta.category_id = ?"),
        RequireRegistry().RadioStationList);
}

void TPloxaRadioCategory::LoadFromRow(const TRowSet& row)
{
    TPloxaCustomItem::LoadFromRow(row);
    Name = row.FieldStr("name");
}

int TPloxaTVCategory::LoadChildren(int)
{
    return LoadStations<TPloxaTVStation>(
        *this, QStringLiteral("SELECT sta.*  FROM ploxa_tv_station sta WHERE sta.category_id = ?"),
        RequireRegistry().TVStationList);
}

void TPloxaTVCategory::LoadFromRow(const TRowSet& row)
{
    TPloxaCustomItem::LoadFromRow(row);
    Name = row.FieldStr("name");
}
