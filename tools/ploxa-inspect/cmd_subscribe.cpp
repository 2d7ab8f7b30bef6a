// subscribe HOME ADDRESS: subscribes as the add-channel command does (a web page is searched
// for feed links, which are subscribed instead), fetches at once and prints
//   {"channels":[{"id":..,"address":..,"name":..}],"error":..}
// A new channel whose first fetch finds no feed is removed again; error then says why.
#include "feedsession.h"
#include "inspectcommand.h"

#include "items/ploxarsschannel.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {
QJsonObject ChannelJson(const TPloxaRSSChannel* channel)
{
    return {{QStringLiteral("id"), channel->Id},
            {QStringLiteral("address"), channel->MediaUrl},
            {QStringLiteral("name"), channel->Name}};
}

int Subscribe(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() != 2) {
        err << "usage: ploxa-inspect subscribe HOME ADDRESS\n";
        return 2;
    }
    if (!QDir(args.first()).exists()) {
        err << "Folder does not exist: " << args.first() << "\n";
        return 1;
    }
    try {
        TFeedSession session(args.first());
        QString error;
        QJsonArray channels;
        // On failure Subscribe returns null and sets error. No fetch is awaited then, and the
        // empty channel list leads to exit 1.
        TPloxaRSSChannel* channel = session.Refresh->Subscribe(args.at(1), error);
        if (channel) {
            // Waits for the first fetch of the new channel and of any channels added from the
            // page's links.
            session.Wait();
            const TFeedRefreshResult result = session.Results.value(channel->Id);
            // Only Updated or NotModified show that the address holds a feed; any other outcome
            // deletes the new channel from the store.
            const bool hasFeed = result.Outcome == EFeedRefreshOutcome::Updated ||
                                 result.Outcome == EFeedRefreshOutcome::NotModified;
            if (hasFeed) {
                channels.append(ChannelJson(channel));
            } else {
                // A FeedLinks outcome with no error text leaves the error empty, because the
                // page's feeds were subscribed instead.
                error = result.Error.isEmpty() && result.Outcome == EFeedRefreshOutcome::FeedLinks
                            ? QString()
                            : result.Error;
                TFeedStore(*session.Db).DeleteChannel(channel->Id);
            }
            // Channels added from the page's feed links are listed when they are in the registry.
            for (const int id : session.Added) {
                const auto* added =
                    static_cast<TPloxaRSSChannel*>(session.Registry->FeedChannelList.FindById(id));
                if (added)
                    channels.append(ChannelJson(added));
            }
            // Listing any channel clears the error, so a page that yielded feeds reports a null
            // error.
            if (!channels.isEmpty())
                error.clear();
        }
        const QJsonObject json{{QStringLiteral("channels"), channels},
                               {QStringLiteral("error"), error.isEmpty() ? QJsonValue() : QJsonValue(error)}};
        out << QJsonDocument(json).toJson(QJsonDocument::Compact) << "\n";
        return channels.isEmpty() ? 1 : 0;
    } catch (const std::exception& error) {
        err << QString::fromUtf8(error.what()) << "\n";
        return 1;
    }
}

const TInspectCommand
    command("subscribe", "HOME ADDRESS   subscribe to a feed (or a page's feeds) and fetch it", Subscribe);
} // namespace
