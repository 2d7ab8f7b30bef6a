/*
 * Copies each channel's name and addresses from a snapshot of FeedChannelList into OPML records
 * and writes them; MediaUrl becomes the feed address and Url becomes the web page.
 */
#include "feeds/subscriptions/opmlexport.h"

#include "feeds/subscriptions/opmlfile.h"
#include "items/ploxaobjects.h"
#include "items/ploxarsschannel.h"

int ExportOpmlFile(TPloxaObjects& registry, const QString& file, QString& error, const QDateTime& created)
{
    QList<TOpmlChannel> channels;
    for (TPloxaCustomItem* item : registry.FeedChannelList.Snapshot()) {
        const auto* channel = static_cast<const TPloxaRSSChannel*>(item);
        channels.append({channel->Name, channel->MediaUrl, channel->Url});
    }
    return WriteOpmlFile(file, channels, created, error) ? int(channels.size()) : -1;
}
