#pragma once
// A small online library of our own for the book locator tests, served by TTestHttpServer:
//   GET /booksearch?ask=Q   a search page listing, as "<li><a href=/a/N>", every author whose
//                           name or one of whose titles contains Q (case-insensitive)
//   GET /a/N                the author page: the name in <h1 class="title">, then one line per
//                           book: "<a href=/b/M>Title</a> ... <a href=/b/M/download>"
//   GET /b/M/download       the book's download bytes (application/zip)
// Author N is 100 + its index, book M is 1000 + its index over all authors. Pages set in
// Pages replace the generated ones (path without the query, e.g. "/a/100" or "/booksearch").
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace httplib {
class Server;
}

struct TLibraryBook
{
    QString Title;
    QByteArray Download;
};

struct TLibraryAuthor
{
    QString Name;
    QList<TLibraryBook> Books;
};

class TReferenceLibrary
{
public:
    TReferenceLibrary(QList<TLibraryAuthor> authors, QMap<QString, QByteArray> pages = {});

    // Registers the routes; pass it as the test server's setup function.
    void Install(httplib::Server& server) const;

    int AuthorId(int authorIndex) const { return 100 + authorIndex; }
    // Book numbers run across the authors in order.
    int BookId(int authorIndex, int bookIndex) const;

private:
    QByteArray SearchPage(const QString& query) const;
    QByteArray AuthorPage(int authorIndex) const;

    QList<TLibraryAuthor> Authors;
    QMap<QString, QByteArray> Pages;
};
