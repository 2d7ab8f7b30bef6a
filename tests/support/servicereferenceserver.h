#pragma once
// TServiceReferenceServer: a loopback stand-in for the maker's service, for the tests of the
// service client and its reports. One TTestHttpServer answers:
//
//   GET /cms/modules/ploxa/service.php?command=login&login=L&password=D[&new_password=N]
//        a new login registers with digest D ("1"); a known login with its digest answers
//        "1" (and takes N as its digest when given), with another digest "0"
//   ...?command=upload_rss&login&password&rss_url&rss_name
//        adds the feed to the account's list (once per address): "1"; bad credentials "0"
//   ...?command=download_rss&login&password&last_index=I
//        the account's feed at position I: "I+1\naddress\nname"; past the end "-1"
//   ...?command=track_usage&...       "1" (recorded like every request)
//   GET /cms/modules/ploxa/register_listener.php?...   "1"
//   GET /downloads/version            the version text set with SetVersion
//
// SetFault spoils every service.php answer until reset. Safe from the test thread.
#include "support/testhttpserver.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

class TServiceReferenceServer
{
public:
    enum class EFault
    {
        None,
        ServerError, // status 500
        Garbage,     // "Welcome!" instead of a number
        Html,        // an HTML page
        Huge,        // 1 MB of digits
    };

    TServiceReferenceServer();

    QString BaseUrl() const { return Http->BaseUrl(); }
    TTestHttpServer& Server() { return *Http; }

    void SetFault(EFault fault) { Fault = fault; }
    void SetVersion(const QString& version);
    // An account with its password digest (as the client sends it) and its feeds.
    void AddAccount(const QString& login, const QString& digest, const QList<QPair<QString, QString>>& feeds = {});
    QList<QPair<QString, QString>> Feeds(const QString& login) const;
    QString Digest(const QString& login) const;

private:
    struct TAccount
    {
        QString Digest;
        QList<QPair<QString, QString>> Feeds; // address, name
    };

    std::atomic<EFault> Fault{EFault::None};
    mutable std::mutex Lock;
    QMap<QString, TAccount> Accounts;
    QString Version = QStringLiteral("0.0.0.0");
    std::unique_ptr<TTestHttpServer> Http;
};
