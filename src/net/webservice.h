#pragma once
// TWebService: the account calls to the maker's service (login and the subscription lists).
// Each call blocks its thread for one request: call them from a worker thread, never the UI
// thread. One call at a time; Cancel may come from any thread and ends the running call and
// every later one.
#include "net/http/httpclient.h"
#include "net/servicerequests.h"

#include <QList>
#include <functional>

class TWebService
{
public:
    explicit TWebService(QString baseUrl = ServiceBaseUrl(), THttpSettings settings = {});

    // The service's number: greater than 0 when accepted; -1 when the request failed.
    int Login(const QString& login, const QString& password, const QString& newPassword = {});
    int UploadRss(const QString& login, const QString& password, const QString& name, const QString& address);
    TDownloadRssAnswer DownloadRss(const QString& login, const QString& password, int lastIndex);

    void Cancel() { Client.Cancel(); }
    bool Cancelled() const { return Client.IsCancelled(); }
    const QString& BaseUrl() const { return Base; }

private:
    // The body of a successful answer; empty on any failure (the answers are short texts, so
    // a large body is a failure too).
    QByteArray Get(const QString& url);

    QString Base;
    THttpClient Client;
};

// A feed of the account's list.
struct TAccountFeed
{
    QString Address;
    QString Name;
};

// What the synchronisation is doing: the stage ("Uploading profile info", "Downloading
// changes in your profile") when it begins, then the name of each feed on its way.
struct TSyncProgress
{
    std::function<void(const QString& stage)> Stage;
    std::function<void(const QString& feedName)> Step;
};

// The subscription synchronisation: uploads every local channel (name, address), then pages
// through the account's list and returns the feeds not among the local addresses, in the
// service's order. Stops early, returning nothing, when cancelled() turns true. Worker thread.
QList<TAccountFeed> SynchronizeSubscriptions(TWebService& service, const QString& login,
                                             const QString& password, const QList<TAccountFeed>& local,
                                             const std::function<bool()>& cancelled = {},
                                             const TSyncProgress& progress = {});
