// refresh HOME [--channel ID]: one refresh of every channel (or one) of the home folder's
// database through the window's managers and completion handler; waits for the last
// completion and prints one JSON line per channel:
//   {"id":..,"address":..,"outcome":"updated"|"not modified"|"error","new":N,"error":".."}
#include "feedsession.h"
#include "inspectcommand.h"

#include "items/ploxarsschannel.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {
// Turns one refresh result into the printed object. A FeedLinks outcome is reported as an error
// with a fixed text. The address comes from the channel when it is still in the registry,
// otherwise from the result.
QJsonObject ResultJson(const TFeedRefreshResult& result, const TPloxaRSSChannel* channel)
{
    QString outcome = FeedRefreshOutcomeText(result.Outcome);
    QString error = result.Error;
    // The page's feed links became channels of their own; this one holds no feed.
    if (result.Outcome == EFeedRefreshOutcome::FeedLinks) {
        outcome = FeedRefreshOutcomeText(EFeedRefreshOutcome::Error);
        error = QStringLiteral("Not a feed; the feeds the page links to were subscribed");
    }
    return {{QStringLiteral("id"), result.ChannelId},
            {QStringLiteral("address"), channel ? channel->MediaUrl : result.Address},
            {QStringLiteral("outcome"), outcome},
            {QStringLiteral("new"), result.NewCount},
            {QStringLiteral("error"), error}};
}

int Refresh(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Only "HOME" or "HOME --channel ID" is accepted. A non-numeric or non-positive ID reads as 0
    // or less and prints the usage text.
    int channelId = 0;
    if (args.size() == 3 && args.at(1) == QLatin1String("--channel"))
        channelId = args.at(2).toInt();
    if ((args.size() != 1 && args.size() != 3) || (args.size() == 3 && channelId <= 0)) {
        err << "usage: ploxa-inspect refresh HOME [--channel ID]\n";
        return 2;
    }
    // A missing folder exits 1, not the usage code 2.
    if (!QDir(args.first()).exists()) {
        err << "Folder does not exist: " << args.first() << "\n";
        return 1;
    }
    try {
        TFeedSession session(args.first());
        // The channel list is loaded before a single channel is looked up or every channel is
        // refreshed.
        session.Refresh->LoadChannels();
        if (channelId > 0) {
            TPloxaRSSChannel* channel = session.Refresh->LoadChannel(channelId);
            if (!channel) {
                err << "No channel with id " << channelId << "\n";
                return 1;
            }
            session.Refresh->QueueFeed(channel, *session.RefreshManager);
        } else {
            session.Refresh->RefreshChannels(true);
        }
        // Blocks until the last completion, so Order and Results are complete when the printing
        // starts.
        session.Wait();
        for (const int id : session.Order) {
            const auto* channel =
                static_cast<TPloxaRSSChannel*>(session.Registry->FeedChannelList.FindById(id));
            // A channel with no stored result prints the default-constructed result.
            out << QJsonDocument(ResultJson(session.Results.value(id), channel))
                       .toJson(QJsonDocument::Compact)
                << "\n";
        }
        // Exits 0 even when some channels reported errors; only a missing channel or a thrown
        // exception exits 1.
        return 0;
    } catch (const std::exception& error) {
        err << QString::fromUtf8(error.what()) << "\n";
        return 1;
    }
}

const TInspectCommand command("refresh", "HOME [--channel ID]   refresh the feeds of a home folder", Refresh);
} // namespace
