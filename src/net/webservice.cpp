/*
 * Wraps one HTTP client in the account calls, each a blocking GET whose body is reduced to a
 * number or a feed answer. SynchronizeSubscriptions drives these calls in two stages. It uploads
 * every local feed, then walks the account list by following NextIndex from 0, collecting
 * addresses that are neither local nor already seen. Both the client's cancel flag and the
 * caller's predicate are checked between requests, and a cancel at any point yields an empty list.
 */
#include "net/webservice.h"

#include "util/translate.h"

#include <QSet>

namespace {

// The service answers with a number or three short lines.
constexpr qint64 MaxAnswerBytes = 64 * 1024;

} // namespace

TWebService::TWebService(QString baseUrl, THttpSettings settings)
    : Base(std::move(baseUrl)), Client(std::move(settings))
{
}

QByteArray TWebService::Get(const QString& url)
{
    QByteArray body;
    const THttpResult result = Client.Get(url, body, MaxAnswerBytes);
    // A failed or oversized answer becomes an empty body, which ServiceInteger turns into -1 and
    // ParseDownloadRssAnswer into an empty answer.
    return result.Ok ? body : QByteArray();
}

int TWebService::Login(const QString& login, const QString& password, const QString& newPassword)
{
    return ServiceInteger(Get(LoginRequest(Base, login, password, newPassword)));
}

int TWebService::UploadRss(const QString& login, const QString& password, const QString& name,
                           const QString& address)
{
    return ServiceInteger(Get(UploadRssRequest(Base, login, password, name, address)));
}

TDownloadRssAnswer TWebService::DownloadRss(const QString& login, const QString& password, int lastIndex)
{
    return ParseDownloadRssAnswer(Get(DownloadRssRequest(Base, login, password, lastIndex)));
}

QList<TAccountFeed> SynchronizeSubscriptions(TWebService& service, const QString& login,
                                             const QString& password, const QList<TAccountFeed>& local,
                                             const std::function<bool()>& cancelled,
                                             const TSyncProgress& progress)
{
    const auto stop = [&] { return service.Cancelled() || (cancelled && cancelled()); };
    const auto stage = [&](const char* text) {
        if (progress.Stage)
            progress.Stage(Translate(QString::fromLatin1(text)));
    };
    const auto step = [&](const QString& name) {
        if (progress.Step)
            progress.Step(name);
    };
    stage(UI_TEXT("Uploading profile info"));
    QSet<QString> localAddresses;
    for (const TAccountFeed& feed : local) {
        if (stop())
            return {};
        localAddresses.insert(feed.Address);
        step(feed.Name);
        // The upload's number is not checked, so a rejected feed does not stop the
        // synchronisation.
        service.UploadRss(login, password, feed.Name, feed.Address);
    }
    if (stop())
        return {};
    stage(UI_TEXT("Downloading changes in your profile"));
    QList<TAccountFeed> offered;
    QSet<QString> seenAddresses;
    // A service that answers the same index again would otherwise be asked for ever.
    QSet<int> askedIndexes;
    int index = 0;
    // Answers 0→3, 3→7 and then an empty address ask three times. A service that keeps answering 7
    // for index 7 is asked once for it and then stops.
    while (!stop() && !askedIndexes.contains(index)) {
        askedIndexes.insert(index);
        const TDownloadRssAnswer answer = service.DownloadRss(login, password, index);
        if (answer.Address.isEmpty())
            break;
        step(answer.Name);
        // An address offered twice by the service appears once, at its first position.
        if (!localAddresses.contains(answer.Address) && !seenAddresses.contains(answer.Address))
            offered.append({answer.Address, answer.Name});
        seenAddresses.insert(answer.Address);
        index = answer.NextIndex;
    }
    // A cancel that arrives after the last request still discards what was collected.
    return stop() ? QList<TAccountFeed>() : offered;
}
