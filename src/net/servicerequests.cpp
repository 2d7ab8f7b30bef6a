/*
 * Builds the service's query addresses by plain string concatenation and reads its short text
 * answers. Every value is percent-encoded, either as UTF-8 (U) or after conversion to the local
 * code page (E). Passwords are replaced by the digest from Md5Hex before encoding. The answer
 * parsers turn anything unreadable into -1 or an empty answer rather than failing, and version
 * strings are compared part by part.
 */
#include "net/servicerequests.h"

#include "util/codepage.h"
#include "util/md5hex.h"
#include "util/weburls.h"

#include <QStringList>

namespace {

const QString ServicePath = QStringLiteral("/cms/modules/ploxa/service.php");
const QString ListenerPath = QStringLiteral("/cms/modules/ploxa/register_listener.php");

// The service's two encodings: U is the UTF-8 form, E the legacy 8-bit one.
QString U(const QString& text)
{
    return UrlEncode(text);
}

QString E(const QString& text)
{
    return UrlEncode(ToLocalCodePage(text));
}

QString Digest(const QString& password)
{
    return Md5Hex(password);
}

// Produces "&login=…&password=…" with the digest in place of the password, so callers append it
// right after the command.
QString Credentials(const QString& login, const QString& password)
{
    return QStringLiteral("&login=") + U(login) + QStringLiteral("&password=") + U(Digest(password));
}

// An absent or non-numeric part counts as 0: for "1.2" index 3 gives 0, " 7 " gives 7 and "x"
// gives 0.
int VersionPart(const QStringList& parts, int index)
{
    if (index >= parts.size())
        return 0;
    bool ok = false;
    const int value = parts[index].trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

QString ServiceBaseUrl()
{
    QString base = qEnvironmentVariable("PLOXA_SERVICE_URL");
    if (base.isEmpty())
        base = QStringLiteral("https://www.ploxa.org");
    // Every trailing slash is stripped, so "host//" becomes "host" and each path appended below
    // starts with a single "/".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QString LoginRequest(const QString& base, const QString& login, const QString& password,
                     const QString& newPassword)
{
    QString request = base + ServicePath + QStringLiteral("?command=login") + Credentials(login, password);
    if (!newPassword.isEmpty())
        request += QStringLiteral("&new_password=") + U(Digest(newPassword));
    return request;
}

QString UploadRssRequest(const QString& base, const QString& login, const QString& password,
                         const QString& name, const QString& address)
{
    return base + ServicePath + QStringLiteral("?command=upload_rss") + Credentials(login, password) +
           QStringLiteral("&rss_url=") + U(address) + QStringLiteral("&rss_name=") + U(name);
}

QString DownloadRssRequest(const QString& base, const QString& login, const QString& password, int lastIndex)
{
    return base + ServicePath + QStringLiteral("?command=download_rss") + Credentials(login, password) +
           QStringLiteral("&last_index=") + QString::number(lastIndex);
}

QString TrackUsageRequest(const QString& base, const TServiceIdentity& identity, const QString& name,
                          const QString& value)
{
    // Login, digest, installation code and name use the legacy 8-bit encoding, while only the
    // value is sent as UTF-8.
    return base + ServicePath + QStringLiteral("?command=track_usage&login=") + E(identity.Login) +
           QStringLiteral("&password=") + E(Digest(identity.Password)) +
           QStringLiteral("&installation_code=") + E(identity.InstallationId) + QStringLiteral("&name=") +
           E(name) + QStringLiteral("&value=") + U(value);
}

QString ListenerRequest(const QString& base, const QString& installationId, const TListenedItem& item)
{
    const QString listener = U(installationId);
    switch (item.Kind) {
    case TListenedItem::EKind::Station:
        // A station with an empty caption, or a song with an empty title, yields an empty address,
        // which the caller treats as nothing to send.
        if (U(item.Caption).isEmpty())
            return {};
        return base + ListenerPath + QStringLiteral("?station=") + U(item.Caption) +
               QStringLiteral("&station_url=") + U(item.WebPage) + QStringLiteral("&listener=") + listener +
               QStringLiteral("&song=") + U(item.StreamTitle);
    case TListenedItem::EKind::Song:
        if (U(item.Title).isEmpty())
            return {};
        return base + ListenerPath + QStringLiteral("?song=") + U(item.Title) +
               QStringLiteral("&album_name=") + U(item.Album) + QStringLiteral("&listener=") + listener +
               QStringLiteral("&album_year=") + U(item.Year) + QStringLiteral("&singer_name=") +
               U(item.Artist);
    // None falls through to the empty result, like the checks above.
    case TListenedItem::EKind::None:
        break;
    }
    return {};
}

QString VersionFileUrl(const QString& base)
{
    return base + QStringLiteral("/downloads/version");
}

QString DownloadPageUrl(const QString& base)
{
    return base + QStringLiteral("/downloads/");
}

int ServiceInteger(const QByteArray& body)
{
    bool ok = false;
    // " 12\n" gives 12, while "ok" or an empty body gives -1, so a real answer of -1 and a failed
    // request read the same.
    const int value = body.trimmed().toInt(&ok);
    return ok ? value : -1;
}

TDownloadRssAnswer ParseDownloadRssAnswer(const QByteArray& body)
{
    TDownloadRssAnswer answer;
    const QByteArray trimmed = body.trimmed();
    // The check uses the trimmed body, but the lines are split from the untrimmed one.
    if (trimmed.isEmpty() || trimmed == "-1")
        return answer;
    // Lines may end in "\r\n"; the carriage return is chopped so that the number parses. For
    // "5\r\nA\r\nN", NextIndex is 5, Address is "A" and Name is "N".
    QList<QByteArray> lines = body.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    // Missing lines read as empty, so a one-line body gives an empty Address and a NextIndex
    // parsed from that line.
    answer.NextIndex = ServiceInteger(lines.value(0));
    answer.Address = QString::fromUtf8(lines.value(1)).trimmed();
    answer.Name = QString::fromUtf8(lines.value(2)).trimmed();
    return answer;
}

bool IsNewerVersion(const QString& local, const QString& remote)
{
    const QStringList mine = local.trimmed().split(QLatin1Char('.'));
    const QStringList theirs = remote.trimmed().split(QLatin1Char('.'));
    for (int index = 3; index >= 0; --index) {
        const int a = VersionPart(mine, index);
        const int b = VersionPart(theirs, index);
        if (a != b)
            return b > a;
    }
    // Equal versions, including two empty strings, are not newer.
    return false;
}
