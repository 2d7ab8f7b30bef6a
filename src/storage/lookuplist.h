#pragma once
// An ordered list of (name, id) pairs kept in ascending order of name, compared without regard
// to case; a name already present (ignoring case) is not added again, so the first one wins.
#include <QString>
#include <vector>

struct TLookupEntry
{
    QString Name;
    int Id = 0;
};

class TLookupList
{
public:
    void Add(const QString& name, int id);
    // Name of the first entry with this id, or empty text.
    QString NameOf(int id) const;
    // Id of the entry with this name (ignoring case), or -1.
    int IdOf(const QString& name) const;
    const std::vector<TLookupEntry>& Entries() const { return Items; }
    int Count() const { return int(Items.size()); }

private:
    std::vector<TLookupEntry> Items;
};
