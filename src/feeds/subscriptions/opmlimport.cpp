/*
 * Subscribes to the feeds of an OPML file inside one database transaction and sums up the outcome.
 * Addresses from the file are compared with the stored feed urls, new ones are added as channels,
 * and a database error rolls all of them back.
 */
#include "feeds/subscriptions/opmlimport.h"

#include "feeds/subscriptions/opmlfile.h"
#include "storage/databaseerror.h"
#include "storage/datamanager.h"
#include "storage/feedstore.h"
#include "util/translate.h"

TOpmlImportResult ImportOpmlFile(TDataManager& db, const QString& file)
{
    TOpmlImportResult result;
    const TOpmlFeeds feeds = ReadOpmlFeeds(file);
    result.Found = int(feeds.Addresses.size());
    result.Refused = feeds.Refused;
    result.Error = feeds.Error;
    // With no addresses the database is not touched; Error may still carry the reason the file
    // gave nothing.
    if (feeds.Addresses.isEmpty())
        return result;
    db.BeginTransaction();
    try {
        const QSet<QString> subscribed = TFeedStore(db).FeedUrls();
        for (const QString& address : feeds.Addresses) {
            // The comparison is exact, letter case included, unlike the case-blind repeat check of
            // the file reader.
            if (subscribed.contains(address)) {
                ++result.Already;
                continue;
            }
            TRssChannelRecord channel;
            channel.RssUrl = address;
            result.AddedIds.append(db.AddRssChannel(channel));
        }
        db.Commit();
    } catch (const EDatabaseError& error) {
        db.Rollback();
        // After a rollback no row remains, so the ids and the count of existing feeds are reset,
        // and Added becomes zero below.
        result.AddedIds.clear();
        result.Already = 0;
        result.Error = error.Message();
    }
    result.Added = int(result.AddedIds.size());
    return result;
}

QString OpmlImportSummary(const TOpmlImportResult& result)
{
    if (!result.Error.isEmpty())
        return result.Error;
    if (result.Found == 0)
        return Translate(QStringLiteral("The file lists no RSS channels"));
    if (result.Added == 0)
        return Translate(QStringLiteral("All RSS channels already exists"));
    if (result.Added == 1)
        return Translate(QStringLiteral("Imported one RSS channel"));
    // The placeholder is replaced after translation, so a translated text must keep %d; with Added
    // at 3 the message reads "Imported 3 RSS channels".
    return Translate(QStringLiteral("Imported %d RSS channels")).replace(QStringLiteral("%d"), QString::number(result.Added));
}
