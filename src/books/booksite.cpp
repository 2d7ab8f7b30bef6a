/*
 * Picks the library's root address from PLOXA_BOOKS_URL or the built-in default, then forms search
 * addresses by appending the encoded query to it.
 */
#include "books/booksite.h"

#include "util/weburls.h"

namespace {
const char DefaultSiteRoot[] = "https://flibusta.is";
}

QString BookSiteRoot()
{
    QString root = qEnvironmentVariable("PLOXA_BOOKS_URL").trimmed();
    if (root.isEmpty())
        root = QString::fromLatin1(DefaultSiteRoot);
    // Every trailing slash is dropped, so "host//" becomes "host" and joins cleanly with
    // "/booksearch".
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

QString BookSearchUrl(const QString& siteRoot, const QString& query)
{
    return siteRoot + QStringLiteral("/booksearch?ask=") + UrlEncode(query);
}
