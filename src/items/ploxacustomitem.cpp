/*
 * Implements the base of every item: its membership in item lists, its id, its icon state and the
 * default loading. Owners records the lists that hold the item; the destructor empties that record
 * and leaves each list, so a deleted item disappears from all of them. RunPendingLoads turns the
 * pending load modes into LoadChildren calls and advances LoadState; subclasses supply
 * LoadChildren and extend LoadFromRow.
 */
#include "items/ploxacustomitem.h"

#include "items/itemdates.h"
#include "items/ploxaobjects.h"
#include "storage/datamanager.h"
#include "storage/rowset.h"
#include "util/cachefiles.h"
#include "util/daynumber.h"

#include <QFileInfo>

namespace {
// GetImageUrl treats this marker as having no image URL.
const QString UrlRequired = QStringLiteral("URL Required");
constexpr double IconRecheckDays = 3;
constexpr int IconChecksBeforeStoring = 3;
} // namespace

// The delegated constructor reserves Owners first, then the item joins AllItems if a registry
// exists; the TJoinAllItemsLater form leaves that step to its caller.
TPloxaCustomItem::TPloxaCustomItem(EItemKind kind) : TPloxaCustomItem(kind, TJoinAllItemsLater{})
{
    if (ItemRegistry)
        ItemRegistry->AllItems.Add(this);
}

TPloxaCustomItem::TPloxaCustomItem(EItemKind kind, TJoinAllItemsLater) : ItemKind(kind)
{
    // A loaded item joins AllItems, its registry list and a parent's children at once; a
    // library file also joins up to nine view nodes.
    Owners.reserve(kind == EItemKind::MediaFile ? 12 : 4);
}

TPloxaCustomItem::~TPloxaCustomItem()
{
    // Take the owner list out under the owner lock, then leave each list (last first) without
    // holding it, so a list lock is never awaited while an owner lock is held.
    std::vector<TPloxaItemsList*> owners;
    {
        std::lock_guard guard(OwnerLock);
        owners.swap(Owners);
        Leaving = true;
    }
    for (auto it = owners.rbegin(); it != owners.rend(); ++it)
        (*it)->RemoveDestroyed(this);
}

std::vector<TPloxaItemsList*> TPloxaCustomItem::OwnerLists() const
{
    std::lock_guard guard(OwnerLock);
    // The list is returned as a copy taken under the lock, so a caller can walk it while lists
    // join or leave.
    return Owners;
}

TDataManager& TPloxaCustomItem::Db()
{
    return RequireRegistry().DataManager();
}

QString TPloxaCustomItem::GetCaption() const
{
    return Name;
}

QString TPloxaCustomItem::GetDisplayName() const
{
    return Name;
}

QString TPloxaCustomItem::GetImageUrl()
{
    // The marker is cleared for good, so later calls return empty as well.
    if (ImageUrl == UrlRequired)
        ImageUrl.clear();
    return ImageUrl;
}

int TPloxaCustomItem::LoadChildren(int)
{
    return 0;
}

void TPloxaCustomItem::SetIconUrl(const QString& url)
{
    // This only changes the field; StoreIconUrl also writes the row.
    if (url != IconUrl)
        IconUrl = url;
}

void TPloxaCustomItem::SetIconCheckDate(double date)
{
    if (date == IconCheckDate)
        return;
    // Only the fourth and later differing dates are kept: starting from a count of 0, calls one to
    // three only count and the fourth sets the date.
    if (++IconCheckCount > IconChecksBeforeStoring)
        IconCheckDate = date;
}

void TPloxaCustomItem::StoreIconUrl(const QString& url, const char* table)
{
    if (url == IconUrl)
        return;
    // The table name is put into the text because placeholders bind only values.
    Db().Exec(QStringLiteral("UPDATE %1 SET icon_url = ? WHERE id = ?").arg(QLatin1String(table)), {url, Id});
    IconUrl = url;
}

void TPloxaCustomItem::StoreIconCheckDate(double date, const char* table)
{
    if (date == IconCheckDate)
        return;
    // Same rule as SetIconCheckDate, except that a kept date is also written to the table's row
    // first.
    if (++IconCheckCount <= IconChecksBeforeStoring)
        return;
    Db().Exec(QStringLiteral("UPDATE %1 SET icon_check_date = ? WHERE id = ?").arg(QLatin1String(table)),
              {date, Id});
    IconCheckDate = date;
}

void TPloxaCustomItem::LoadFromRow(const TRowSet& row)
{
    // Resetting the icon state makes a reloaded row start its icon checks afresh.
    IconImageIndex = -1;
    IconLoaded = false;
    IconCheckCount = 0;
    Id = row.FieldInt("id");
}

QString TPloxaCustomItem::IconPath() const
{
    if (IconUrl.isEmpty() || !ItemRegistry)
        return {};
    return CacheFileName(IconUrl, ItemRegistry->CacheFolder());
}

bool TPloxaCustomItem::IconFileExists() const
{
    const QString path = IconPath();
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool TPloxaCustomItem::NeedsIconCheck() const
{
    if (IconFileExists())
        return false;
    // For example, checked at day 45000.5, the icon is checked again once the current day number
    // passes 45003.5.
    return NowDayNumber() - IconCheckDate > IconRecheckDays;
}

int TPloxaCustomItem::RunPendingLoads()
{
    int result = 0;
    // Everything runs only while the item is not fully loaded; Details runs whatever LoadState is.
    if (HasPendingLoad(LoadMode::Everything) && LoadState != 2) {
        result += LoadChildren(LoadMode::Everything);
        LoadState = 2;
    }
    if (HasPendingLoad(LoadMode::Details)) {
        result += LoadChildren(LoadMode::Details);
        LoadState = 2;
    }
    if (HasPendingLoad(LoadMode::NextPage) && LoadState != 2) {
        result = LoadChildren(LoadMode::NextPage);
        if (LoadState != 2)
            LoadState = 1;
    }
    // NewSinceLast runs only for an item with a notification rule or one that has loaded before.
    if (HasPendingLoad(LoadMode::NewSinceLast) && (!NotificationRule.isEmpty() || LoadState != 0)) {
        result += LoadChildren(LoadMode::NewSinceLast);
        if (LoadState != 2)
            LoadState = 1;
    }
    return result;
}

void TPloxaCustomItem::SetFavorite(bool favorite)
{
    // Only the row is written; no field of the item changes here.
    Db().Exec(QStringLiteral("UPDATE ploxa_object SET is_favorite = ? WHERE id = ?"), {favorite ? 1 : 0, Id});
}
