#include "util/weburls.h"

#include <QRegularExpression>

namespace {
const QRegularExpression::PatternOptions PageOptions = QRegularExpression::CaseInsensitiveOption |
                                                       QRegularExpression::DotMatchesEverythingOption |
                                                       QRegularExpression::MultilineOption;

bool KeptAsIs(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '*' || c == '-' || c == '.' || c == '@' ||
           c == '_';
}

void AppendGroups(const QRegularExpression& pattern, const QString& html, QStringList& links)
{
    QRegularExpressionMatchIterator it = pattern.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (!match.hasMatch())
            break;
        links << match.captured(1);
    }
}
} // namespace

QString UrlEncode(const QByteArray& bytes)
{
    static const char hex[] = "0123456789abcdef";
    QString encoded;
    encoded.reserve(bytes.size() * 3);
    for (char c : bytes) {
        if (KeptAsIs(c)) {
            encoded += QLatin1Char(c);
        } else if (c == ' ') {
            encoded += QLatin1Char('+');
        } else {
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

QStringList FindFeedLinks(const QString& html)
{
    static const QRegularExpression hrefFirst(
        QStringLiteral("<link[^>]+href=\"([^\"]+)\"[^>]+type=\"application/rss[+]xml\"[^>]*>"), PageOptions);
    static const QRegularExpression typeFirst(
        QStringLiteral("<link[^>]+type=\"application/rss[+]xml\"[^>]+href=\"([^\"]+)\"[^>]*>"), PageOptions);
    QStringList links;
    AppendGroups(hrefFirst, html, links);
    AppendGroups(typeFirst, html, links);
    return links;
}
