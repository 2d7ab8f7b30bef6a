/*
 * Plays the service and update endpoints over loopback HTTP: a command endpoint keyed by a
 * "command" parameter, a listener registration that always answers "1" and a version file.
 * Accounts, their feeds and the version live behind Lock, shared between the test thread's setters
 * and readers and the server threads. Fault, when set, decides every command answer before any
 * account is looked at.
 */
#include "support/servicereferenceserver.h"

#include <httplib.h>

namespace {

// A missing parameter comes back as an empty string, so an absent login or password compares as
// empty.
QString Param(const httplib::Request& request, const char* key)
{
    return QString::fromStdString(request.get_param_value(key));
}

void Answer(httplib::Response& response, const QByteArray& body)
{
    response.set_content(body.toStdString(), "text/plain; charset=utf-8");
}

} // namespace

TServiceReferenceServer::TServiceReferenceServer()
{
    Http = std::make_unique<TTestHttpServer>(TTestHttpServer::EScheme::Http, [this](httplib::Server& server) {
        server.Get("/cms/modules/ploxa/service.php",
                   [this](const httplib::Request& request, httplib::Response& response) {
                       // Every fault answers without touching the accounts: ServerError with
                       // status 500, the others with the default status and an unexpected body.
                       switch (Fault.load()) {
                       case EFault::ServerError:
                           response.status = 500;
                           Answer(response, "Internal Server Error");
                           return;
                       case EFault::Garbage:
                           Answer(response, "Welcome!");
                           return;
                       case EFault::Html:
                           response.set_content("<html><body>Log in first</body></html>", "text/html");
                           return;
                       case EFault::Huge:
                           Answer(response, QByteArray(1024 * 1024, '7'));
                           return;
                       case EFault::None:
                           break;
                       }
                       const QString command = Param(request, "command");
                       const QString login = Param(request, "login");
                       const QString digest = Param(request, "password");
                       std::lock_guard lock(Lock);
                       // track_usage succeeds without any credentials.
                       if (command == QStringLiteral("track_usage")) {
                           Answer(response, "1");
                           return;
                       }
                       auto account = Accounts.find(login);
                       if (command == QStringLiteral("login")) {
                           // A login with an unknown name creates the account with the given
                           // digest and succeeds, so the first login also registers the account.
                           if (account == Accounts.end()) {
                               Accounts.insert(login, TAccount{digest, {}});
                               Answer(response, "1");
                               return;
                           }
                           // A wrong digest answers "0". A correct one may change the digest to
                           // new_password in the same request.
                           if (account->Digest != digest) {
                               Answer(response, "0");
                               return;
                           }
                           if (request.has_param("new_password"))
                               account->Digest = Param(request, "new_password");
                           Answer(response, "1");
                           return;
                       }
                       // All other commands need a known login with the matching digest. On
                       // failure, download_rss answers "-1" and the rest answer "0".
                       if (account == Accounts.end() || account->Digest != digest) {
                           Answer(response, command == QStringLiteral("download_rss") ? "-1" : "0");
                           return;
                       }
                       if (command == QStringLiteral("upload_rss")) {
                           const QString address = Param(request, "rss_url");
                           bool known = false;
                           // Feeds are keyed by address, so uploading an address that is already
                           // known answers "1" without changing its name.
                           for (const auto& feed : account->Feeds)
                               known = known || feed.first == address;
                           if (!known)
                               account->Feeds.append({address, Param(request, "rss_name")});
                           Answer(response, "1");
                           return;
                       }
                       if (command == QStringLiteral("download_rss")) {
                           // last_index is a zero-based position, and a non-numeric value reads as
                           // 0. Example: with two feeds, last_index=1 answers "2" followed by the
                           // second feed's address and name, each on its own line. last_index=2
                           // answers "-1".
                           const int index = Param(request, "last_index").toInt();
                           if (index < 0 || index >= account->Feeds.size()) {
                               Answer(response, "-1");
                               return;
                           }
                           const auto& feed = account->Feeds[index];
                           Answer(response, QByteArray::number(index + 1) + '\n' + feed.first.toUtf8() +
                                                '\n' + feed.second.toUtf8() + '\n');
                           return;
                       }
                       // Unknown commands answer "-1".
                       Answer(response, "-1");
                   });
        server.Get("/cms/modules/ploxa/register_listener.php",
                   [](const httplib::Request&, httplib::Response& response) { Answer(response, "1"); });
        // Version is read under the lock because SetVersion may run on the test thread at the same
        // time.
        server.Get("/downloads/version", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(Lock);
            Answer(response, Version.toUtf8());
        });
    });
}

void TServiceReferenceServer::SetVersion(const QString& version)
{
    std::lock_guard lock(Lock);
    Version = version;
}

void TServiceReferenceServer::AddAccount(const QString& login, const QString& digest,
                                         const QList<QPair<QString, QString>>& feeds)
{
    std::lock_guard lock(Lock);
    Accounts.insert(login, TAccount{digest, feeds});
}

QList<QPair<QString, QString>> TServiceReferenceServer::Feeds(const QString& login) const
{
    std::lock_guard lock(Lock);
    // An unknown login yields an empty feed list, and Digest likewise yields an empty string.
    return Accounts.value(login).Feeds;
}

QString TServiceReferenceServer::Digest(const QString& login) const
{
    std::lock_guard lock(Lock);
    return Accounts.value(login).Digest;
}
