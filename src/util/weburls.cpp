/*
 * Encodes text for URL query strings and cuts web addresses down to their scheme and host with
 * regular expressions; all functions are stateless.
 */
#include "util/weburls.h"

#include <QRegularExpression>

namespace {
bool KeptAsIs(char c)
{
    // Digits are not in the kept set, so each digit is percent-encoded: "7" becomes "%37".
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '*' || c == '-' || c == '.' || c == '@' ||
           c == '_';
}

} // namespace

QString UrlEncode(const QByteArray& bytes)
{
    // Lower-case hex digits are used: the UTF-8 bytes of "é" become "%c3%a9".
    static const char hex[] = "0123456789abcdef";
    QString encoded;
    encoded.reserve(bytes.size() * 3);
    for (char c : bytes) {
        if (KeptAsIs(c)) {
            encoded += QLatin1Char(c);
        } else if (c == ' ') {
            encoded += QLatin1Char('+');
        } else {
            // The cast keeps bytes from 0x80 up non-negative, so the shift indexes the table at 8
            // to 15.
            const auto byte = static_cast<unsigned char>(c);
            encoded += QLatin1Char('%');
            encoded += QLatin1Char(hex[byte >> 4]);
            encoded += QLatin1Char(hex[byte & 0x0F]);
        }
    }
    return encoded;
}

QString UrlEncode(const QString& text)
{
    return UrlEncode(text.toUtf8());
}

bool HasWebScheme(const QString& text)
{
    static const QRegularExpression scheme(QStringLiteral("http[s]?://"));
    return text.contains(scheme);
}

QString SchemeAndHost(const QString& url)
{
    static const QRegularExpression root(QStringLiteral("http[s]?://[^/:]+"));
    const QRegularExpressionMatch match = root.match(url);
    return match.hasMatch() ? match.captured(0) : url;
}
