#pragma once
// The watched sites' rows and their change history (ploxa_site, ploxa_site_history): reading
// one site, the digest of its last recorded change and recording a new one.
// Plain operations over the one database manager; any thread; errors raise EDatabaseError.
#include "storage/rowset.h"

#include <QString>

class TDataManager;

class TSiteStore
{
public:
    explicit TSiteStore(TDataManager& db) : Data(db) {}

    TRowSet OpenSite(int siteId);
    // The digest stored with the site's latest history row; empty when it has none.
    QString LastDigest(int siteId);
    // A history row for a change (empty rule, the digest, the current UTC time).
    void AddChange(int siteId, const QString& digest);
    int HistoryCount(int siteId);

private:
    TDataManager& Data;
};
