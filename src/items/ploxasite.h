#pragma once
// A watched web site (a row of ploxa_site), listed in the "Sites" favourite category.
#include "items/ploxacustomitem.h"

class TPloxaSite : public TPloxaCustomItem
{
public:
    TPloxaSite() : TPloxaCustomItem(EItemKind::Site) {}

    // The address of a site-thumbnail picture of Url.
    QString GetImageUrl() override;
    void LoadFromRow(const TRowSet& row) override;

    QString MetaTitle;
    QString MetaKeywords;
    QString ChangeRules;
    bool MonitorChanges = false;
};
