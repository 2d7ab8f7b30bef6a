#pragma once
// The base of everything the two lists of the main window show: stations, categories, feed
// channels and articles, bookmarks, sites, media folders and files, view nodes, playlists,
// book authors and books. One object exists per database row and kind; it may sit in several
// lists at once and knows every list that holds it (OwnerLists).
//
// Ownership: items are owned by the registry (TPloxaObjects); construction adds the item to
// ItemRegistry->AllItems. Destroying an item removes it from every list it is in. Items are
// destroyed on the user-interface thread, after they have left the loader queues.
//
// Threads: loader threads create and fill items and their Children while the user-interface
// thread reads them. LoadState and PendingLoads are atomic; the texts are written before an
// item is published in a list, or by the thread that owns that part of the state. A loader
// thread holds the items it found until it has published them (TLoadPass in childloading.h),
// so destroying one of them waits for that loader.
#include "items/itemkind.h"
#include "items/ploxaitemslist.h"

#include <QMutex>
#include <QString>
#include <QVariant>

#include <atomic>
#include <mutex>
#include <vector>

class TDataManager;
class TRowSet;

// Picks the constructors that leave joining AllItems to the caller: a loader that builds many
// items adds them there in one lock round (TPloxaItemsList::AddMany) before another list shows
// them.
struct TJoinAllItemsLater
{
};

class TPloxaCustomItem
{
public:
    explicit TPloxaCustomItem(EItemKind kind = EItemKind::Custom);
    TPloxaCustomItem(EItemKind kind, TJoinAllItemsLater);
    virtual ~TPloxaCustomItem();
    TPloxaCustomItem(const TPloxaCustomItem&) = delete;
    TPloxaCustomItem& operator=(const TPloxaCustomItem&) = delete;

    // Fixed at construction; a plain field so sorting never needs the virtual table.
    EItemKind Kind() const { return ItemKind; }

    // The full caption for menus, notifications and playlists.
    virtual QString GetCaption() const;
    // The caption drawn in the lists.
    virtual QString GetDisplayName() const;
    // ImageUrl, with a stored "URL Required" cleared to empty.
    virtual QString GetImageUrl();
    // Loads the children for a load mode (LoadMode); returns how many were added. Runs on a
    // details loader's thread or the user-interface thread; database errors propagate.
    virtual int LoadChildren(int mode);
    virtual void SetIconUrl(const QString& url);
    // Stores the date only from the fourth differing call after the item was loaded, so an
    // item without an icon is retried a few times per run before the three-day pause.
    virtual void SetIconCheckDate(double date);
    // Fills the fields from a row; every column read must exist (missing ones raise).
    virtual void LoadFromRow(const TRowSet& row);

    // CacheFolder + MD5 of IconUrl + its extension; empty when IconUrl is empty.
    QString IconPath() const;
    bool IconFileExists() const;
    // True when no icon file exists and the last look is more than three days old.
    bool NeedsIconCheck() const;

    // Pending loads, added by a details loader before it calls RunPendingLoads on its own
    // thread; cleared by the main window when the loader reports completion.
    void AddPendingLoad(int mode) { PendingLoads.fetch_or(quint8(1u << mode)); }
    bool HasPendingLoad(int mode) const { return (PendingLoads.load() >> mode) & 1u; }
    quint8 PendingLoadsMask() const { return PendingLoads.load(); }
    void ClearPendingLoads() { PendingLoads.store(0); }
    // Runs the pending loads (see LoadMode) and returns the number of children added.
    int RunPendingLoads();

    // Marks or unmarks the item as favourite in the id registry table.
    void SetFavorite(bool favorite);

    QString Name;
    QString Description;
    QString Url;
    QString ImageUrl;
    // Not indexed by id: nothing looks children up by id often, and a media file joins up to
    // nine children lists (its folder and the view nodes) as it loads.
    TPloxaItemsList Children{false};
    int Id = 0;
    // 0 children not loaded, 1 partly loaded, 2 completely loaded.
    std::atomic<int> LoadState{0};
    QString NotificationRule;
    QString MatchedRule;
    int RowIndex = -1;
    int LastSelectedChildId = 0;
    // The decoded icon (a QImage set by the list drawing code) when it is not a true icon file.
    QVariant IconImage;
    QString IconUrl;
    double IconCheckDate = 0;
    int IconImageIndex = -1;
    bool IconLoaded = false;
    int IconCheckCount = 0;

    // The lists this item sits in, in the order they added it. A copy taken under the lock.
    std::vector<TPloxaItemsList*> OwnerLists() const;

protected:
    static TDataManager& Db();
    // Shared by the kinds that keep the icon columns in their own table.
    void StoreIconUrl(const QString& url, const char* table);
    void StoreIconCheckDate(double date, const char* table);

private:
    friend class TPloxaItemsList;
    const EItemKind ItemKind;
    std::atomic<quint8> PendingLoads{0};
    // Set under OwnerLock once the destructor has taken Owners: from then on no list accepts
    // the item, so a loader that found it just before cannot publish a pointer about to dangle.
    bool Leaving = false;
    // A QMutex is a fifth of a std::mutex, and every item has one.
    mutable QMutex OwnerLock;
    std::vector<TPloxaItemsList*> Owners;
    qsizetype UnorderedSlot = -1; // the item's place in AllItems
};
