#pragma once
// The radio and TV categories: built at start from the translated lookup lists (plus the
// "Recent" category, id -5); their children are the stations of the category, loaded whole
// on the radio or TV details loader.
#include "items/ploxacustomitem.h"

class TPloxaRadioCategory : public TPloxaCustomItem
{
public:
    TPloxaRadioCategory() : TPloxaCustomItem(EItemKind::RadioCategory) {}

    QString GetDisplayName() const override { return Name; }
    // Every station of the category, through RadioStationList; whatever the mode.
    int LoadChildren(int mode) override;
    void LoadFromRow(const TRowSet& row) override;
};

class TPloxaTVCategory : public TPloxaCustomItem
{
public:
    TPloxaTVCategory() : TPloxaCustomItem(EItemKind::TVCategory) {}

    QString GetDisplayName() const override { return Name; }
    int LoadChildren(int mode) override;
    void LoadFromRow(const TRowSet& row) override;
};
