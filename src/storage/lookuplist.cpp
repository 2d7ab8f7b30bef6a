/*
 * Keeps lookup entries sorted by case-insensitive name, so Add and IdOf binary-search by name
 * while NameOf scans by id; a missing id gives empty text, a missing name -1.
 */
#include "storage/lookuplist.h"

#include <algorithm>

namespace {
bool NameLess(const TLookupEntry& entry, const QString& name)
{
    return QString::compare(entry.Name, name, Qt::CaseInsensitive) < 0;
}
} // namespace

void TLookupList::Add(const QString& name, int id)
{
    const auto at = std::lower_bound(Items.begin(), Items.end(), name, NameLess);
    // A name equal to a stored one ignoring case is dropped, so adding "Rock" then "rock" keeps
    // only the first id.
    if (at != Items.end() && QString::compare(at->Name, name, Qt::CaseInsensitive) == 0)
        return;
    Items.insert(at, TLookupEntry{name, id});
}

QString TLookupList::NameOf(int id) const
{
    for (const TLookupEntry& entry : Items)
        if (entry.Id == id)
            return entry.Name;
    return {};
}

int TLookupList::IdOf(const QString& name) const
{
    const auto at = std::lower_bound(Items.begin(), Items.end(), name, NameLess);
    if (at != Items.end() && QString::compare(at->Name, name, Qt::CaseInsensitive) == 0)
        return at->Id;
    return -1;
}
