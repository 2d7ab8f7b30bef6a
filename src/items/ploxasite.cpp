/*
 * A watched site read from its row, with a thumbnail address built from its URL.
 */
#include "items/ploxasite.h"

#include "storage/rowset.h"

#include <QUrl>

QString TPloxaSite::GetImageUrl()
{
    // The whole Url is percent-encoded, so its own "?" and "&" stay inside the single url
    // parameter of the screenshot service.
    return QStringLiteral("https://api.microlink.io/?screenshot=true&embed=screenshot.url&url=") +
           QString::fromLatin1(QUrl::toPercentEncoding(Url));
}

void TPloxaSite::LoadFromRow(const TRowSet& row)
{
    TPloxaCustomItem::LoadFromRow(row);
    Name = row.FieldStr("name");
    Url = row.FieldStr("url");
    MetaTitle = row.FieldStr("meta_title");
    Description = row.FieldStr("meta_description");
    MetaKeywords = row.FieldStr("meta_keywords");
    ChangeRules = row.FieldStr("change_rules");
    // Only a stored 1 turns monitoring on; any other value, or none, leaves it off.
    MonitorChanges = row.FieldInt("monitor_changes") == 1;
}
