/*
 * Classifies, parses and rewrites the addresses found on description pages. Each function stands
 * alone and shares no state beyond regular expressions compiled once on first use.
 * ParseInternalLink turns the program's own command links into a kind and numbers, and
 * ExpandAddress makes relative addresses absolute against the page's base. HoverStatusText gives
 * the status bar a word for command links, and WebArticleLink builds the web page address for an
 * article.
 */
#include "shell/description/pagelinks.h"

#include "util/translate.h"
#include "util/weburls.h"

#include <QRegularExpression>
#include <QUrl>

namespace {
// Strips trailing characters whose code is 47 or lower, a range holding spaces, control characters
// and '/', so the separator added in ExpandAddress is the only one between root and path.
QString TrimTrailingLow(QString text)
{
    while (!text.isEmpty() && text.back().unicode() <= 47)
        text.chop(1);
    return text;
}

// The start-side counterpart of TrimTrailingLow: "/img/a.png" becomes "img/a.png", so the '/' that
// ExpandAddress puts in front is not doubled.
QString TrimLeadingLow(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].unicode() <= 47)
        ++i;
    return text.mid(i);
}
} // namespace

bool IsOwnLink(const QString& address)
{
    return address.startsWith(u'#') || address.startsWith(QLatin1String("internal://"));
}

TInternalLink ParseInternalLink(const QString& address)
{
    static const QRegularExpression move(
        QStringLiteral("^internal://move_to_bookmark\\(([0-9]+)\\,([0-9]+)"));
    static const QRegularExpression remove(
        QStringLiteral("^internal://delete_bookmark\\(([0-9]+)\\,([0-9]+)"));
    static const QRegularExpression city(QStringLiteral("^internal://delete_city\\(([0-9]+)"));
    TInternalLink link;
    bool ok1 = false;
    // ok2 starts true because a delete_city link has no second number; ok1 starts false, so an
    // address matching no pattern falls through to the default None link.
    bool ok2 = true;
    if (const auto m = move.match(address); m.hasMatch()) {
        link.Kind = EInternalLink::MoveToBookmark;
        link.Id = m.captured(1).toInt(&ok1);
        link.Index = m.captured(2).toInt(&ok2);
    } else if (const auto d = remove.match(address); d.hasMatch()) {
        link.Kind = EInternalLink::DeleteBookmark;
        link.Id = d.captured(1).toInt(&ok1);
        link.Index = d.captured(2).toInt(&ok2);
    } else if (const auto c = city.match(address); c.hasMatch()) {
        link.Kind = EInternalLink::DeleteCity;
        link.Id = c.captured(1).toInt(&ok1);
    }
    // Digits beyond the range of int name nothing that exists.
    if (!ok1 || !ok2)
        return {};
    return link;
}

QString ExpandAddress(const QString& address, const QString& base)
{
    // Without a base there is nothing to resolve against, so every address passes through as it
    // is.
    if (base.isEmpty())
        return address;
    // This test must run before the single-slash one, because "//host/path" also starts with '/';
    // a base whose scheme is empty falls back to http.
    if (address.startsWith(QLatin1String("//"))) {
        const QString scheme = QUrl(base).scheme();
        return (scheme.isEmpty() ? QStringLiteral("http") : scheme) + u':' + address;
    }
    if (address.startsWith(u'/')) {
        // The site root keeps its port; a base without a web address has no root to go to.
        static const QRegularExpression root(QStringLiteral("https?://[^/]+"),
                                             QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = root.match(base);
        if (!m.hasMatch())
            return address;
        return TrimTrailingLow(m.captured()) + u'/' + TrimLeadingLow(address);
    }
    // Only addresses opening with "../" go through QUrl, and an invalid result leaves the address
    // untouched; "./x" or a bare "x" fall through unchanged.
    if (address.startsWith(QLatin1String("../"))) {
        const QUrl resolved = QUrl(base).resolved(QUrl(address));
        return resolved.isValid() ? resolved.toString() : address;
    }
    return address;
}

QString HoverStatusText(const QString& address)
{
    // Prefix tests only, so whatever follows in the parentheses does not matter; any other address
    // is shown exactly as given.
    if (address.startsWith(QLatin1String("internal://move_to_bookmark")))
        return Translate(QStringLiteral("Play"));
    if (address.startsWith(QLatin1String("internal://delete_bookmark")) ||
        address.startsWith(QLatin1String("internal://delete_city")))
        return Translate(QStringLiteral("Delete"));
    return address;
}

QString WebArticleLink(const QString& articleUrl, int languageId)
{
    // Five language ids pick the local article page and every other id the English one; the
    // article address is URL-encoded into the query.
    const bool local = languageId == 1049 || languageId == 1058 || languageId == 2092 || languageId == 2115 ||
                       languageId == 3098;
    return QStringLiteral("https://ploxa.org") +
           (local ? QStringLiteral("/article.html") : QStringLiteral("/en/article.html")) +
           QStringLiteral("?article_url=") + UrlEncode(articleUrl);
}
