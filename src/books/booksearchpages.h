#pragma once
// Reading the library site's pages: the search page lists author pages, an author page lists
// the author's books with their download addresses. Pure functions, any thread.
#include <QList>
#include <QString>
#include <QStringList>

// One search hit.
struct TBookDesc
{
    QString Author;
    QString Title;
    QString Url; // the download address

    friend bool operator==(const TBookDesc&, const TBookDesc&) = default;
};

// Larger pages are not read: no real search or author page comes near it.
constexpr qint64 MaxBookSitePageSize = 4 * 1024 * 1024;

// The author page paths ("a/123") linked from a search page, in page order.
QStringList AuthorPagePaths(const QString& searchPage);

// The books of an author page, in page order, their addresses made absolute with siteRoot.
// Empty when the page names no author.
QList<TBookDesc> BooksOfAuthorPage(const QString& authorPage, const QString& siteRoot);
