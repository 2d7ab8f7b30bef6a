#pragma once
// The maker's web service: where it lives and the requests the program sends it. Pure
// functions, any thread. The paths and query keys are the service's fixed protocol; the
// password only ever travels as its MD5 digest.
#include <QByteArray>
#include <QString>

// "https://www.ploxa.org", or PLOXA_SERVICE_URL when set (tests point it at a loopback
// service). Never ends with "/".
QString ServiceBaseUrl();

// Who the program reports as; read from the configuration store at start-up.
struct TServiceIdentity
{
    QString InstallationId;
    QString Login;
    QString Password; // as typed; only its digest is sent
    bool SendUsageInfo = false;
};

QString LoginRequest(const QString& base, const QString& login, const QString& password,
                     const QString& newPassword);
QString UploadRssRequest(const QString& base, const QString& login, const QString& password,
                         const QString& name, const QString& address);
QString DownloadRssRequest(const QString& base, const QString& login, const QString& password, int lastIndex);
QString TrackUsageRequest(const QString& base, const TServiceIdentity& identity, const QString& name,
                          const QString& value);

// What a listener report says about the item that plays.
struct TListenedItem
{
    enum class EKind
    {
        None,
        Station,
        Song,
    };
    EKind Kind = EKind::None;
    QString Caption;     // station
    QString WebPage;     // station
    QString StreamTitle; // station
    QString Title;       // song
    QString Album;
    QString Year;
    QString Artist;
};
// Empty when the item has nothing to report (no caption or title).
QString ListenerRequest(const QString& base, const QString& installationId, const TListenedItem& item);

QString VersionFileUrl(const QString& base);
// Where a person downloads a new version by hand.
QString DownloadPageUrl(const QString& base);

// The body of a login or upload answer as a number; -1 when it is not one.
int ServiceInteger(const QByteArray& body);

struct TDownloadRssAnswer
{
    int NextIndex = -1;
    QString Address;
    QString Name;
};
// Lines: the next index, the feed address, the feed name. An empty body or "-1" ends the list.
TDownloadRssAnswer ParseDownloadRssAnswer(const QByteArray& body);

// Versions as "a.b.c.d" (missing or non-numeric parts count 0). The service numbers its
// builds in the fourth part, so that part decides first, then the third, second and first.
bool IsNewerVersion(const QString& local, const QString& remote);
