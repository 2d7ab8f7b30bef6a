/*
 * Turns request text into its wire form. PrepareUrl percent-encodes each byte of the trimmed UTF-8
 * address that may not appear raw. EncodeFormFields joins "name=value" lines into an
 * ampersand-separated, percent-encoded form body.
 */
#include "net/http/httpencoding.h"

#include <QUrl>

QByteArray PrepareUrl(const QString& url)
{
    const QByteArray utf8 = url.trimmed().toUtf8();
    QByteArray result;
    result.reserve(utf8.size());
    static const char hex[] = "0123456789ABCDEF";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes, space, non-ASCII bytes and these unsafe characters are escaped, so a
        // space becomes %20. '%' is kept, so an already escaped address passes unchanged.
        if (byte <= 0x20 || byte >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' ||
            c == '`' || c == '{' || c == '|' || c == '}') {
            result += '%';
            result += hex[byte >> 4];
            result += hex[byte & 0x0F];
        } else {
            result += c;
        }
    }
    return result;
}

QByteArray EncodeFormFields(const QStringList& fields)
{
    QByteArray body;
    for (const QString& line : fields) {
        // Only the first '=' splits, so "q=a=b" sends q with value "a=b". A line without '='
        // becomes a name with an empty value.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? line : line.left(equals);
        const QString value = equals < 0 ? QString() : line.mid(equals + 1);
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name);
        body += '=';
        body += QUrl::toPercentEncoding(value);
    }
    return body;
}
