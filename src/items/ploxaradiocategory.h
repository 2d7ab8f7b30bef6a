#pragma once
// The radio and TV categories: built at start from the translated lookup lists (plus the
// "Recent" category, id -5); their children are the stations of the category, loaded whole
// on the radio or TV details loader.
#include "items/ploxacustomitem.h"

#include <atomic>

class TPloxaStationCategory : public TPloxaCustomItem
{
public:
    using TPloxaCustomItem::TPloxaCustomItem;

    // The number of its stations in the database when the lists were built: the category list
    // shows it until the stations themselves are loaded.
    std::atomic<int> StoredCount{0};
    // What the category list shows as the number of stations.
    int ShownCount() const;
};

class TPloxaRadioCategory : public TPloxaStationCategory
{
public:
    TPloxaRadioCategory() : TPloxaStationCategory(EItemKind::RadioCategory) {}

    QString GetDisplayName() const override { return Name; }
    // Every station of the category, through RadioStationList; whatever the mode.
    int LoadChildren(int mode) override;
    void LoadFromRow(const TRowSet& row) override;
};

class TPloxaTVCategory : public TPloxaStationCategory
{
public:
    TPloxaTVCategory() : TPloxaStationCategory(EItemKind::TVCategory) {}

    QString GetDisplayName() const override { return Name; }
    int LoadChildren(int mode) override;
    void LoadFromRow(const TRowSet& row) override;
};
