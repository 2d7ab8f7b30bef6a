/*
 * Each method is a single statement run through the shared data manager, with the site id bound to
 * its first parameter.
 */
#include "storage/sitestore.h"

#include "storage/datamanager.h"

TRowSet TSiteStore::OpenSite(int siteId)
{
    return Data.OpenQuery(QStringLiteral("SELECT sit.*  FROM ploxa_site sit WHERE sit.id = ?"), {siteId});
}

// The latest row is the one with the highest id, so insertion order decides it, not check_at.
QString TSiteStore::LastDigest(int siteId)
{
    return Data.ScalarStr(
        QStringLiteral("SELECT hash FROM ploxa_site_history WHERE site_id = ? ORDER BY id DESC LIMIT 1"),
        {siteId});
}

void TSiteStore::AddChange(int siteId, const QString& digest)
{
    Data.Exec(QStringLiteral("INSERT INTO ploxa_site_history (site_id, change_rule, hash, check_at) "
                             "VALUES (?, '', ?, datetime('now'))"),
              {siteId, digest});
}

int TSiteStore::HistoryCount(int siteId)
{
    return Data.ScalarInt(QStringLiteral("SELECT COUNT(*) FROM ploxa_site_history WHERE site_id = ?"),
                          {siteId});
}
