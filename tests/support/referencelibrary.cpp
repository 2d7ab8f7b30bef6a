/*
 * Generates a tiny library site from a list of authors and books: search, author and download
 * pages, with numeric ids derived from list positions. Install copies the library into the route
 * handlers and registers them on an httplib server. Entries in Pages override the search and
 * author pages by exact path, while downloads are always generated.
 */
#include "support/referencelibrary.h"

#include <httplib.h>

TReferenceLibrary::TReferenceLibrary(QList<TLibraryAuthor> authors, QMap<QString, QByteArray> pages)
    : Authors(std::move(authors)), Pages(std::move(pages))
{
}

// Books are numbered in sequence from 1000, across the authors in list order. Example: with
// authors holding 2 and 3 books, BookId(1, 1) = 1000 + 2 + 1 = 1003.
int TReferenceLibrary::BookId(int authorIndex, int bookIndex) const
{
    int id = 1000;
    for (int n = 0; n < authorIndex; ++n)
        id += int(Authors.at(n).Books.size());
    return id + bookIndex;
}

QByteArray TReferenceLibrary::SearchPage(const QString& query) const
{
    QByteArray page = "<html><body><h1>Search</h1><ul>\n";
    for (int n = 0; n < Authors.size(); ++n) {
        const TLibraryAuthor& author = Authors.at(n);
        // An author is listed when the query is found in the name or in any title. An empty query
        // matches every author.
        bool matches = author.Name.contains(query, Qt::CaseInsensitive);
        for (const TLibraryBook& book : author.Books)
            matches = matches || book.Title.contains(query, Qt::CaseInsensitive);
        if (matches)
            page += "<li><a href=/a/" + QByteArray::number(AuthorId(n)) + ">" + author.Name.toUtf8() +
                    "</a></li>\n";
    }
    return page + "</ul></body></html>\n";
}

QByteArray TReferenceLibrary::AuthorPage(int authorIndex) const
{
    const TLibraryAuthor& author = Authors.at(authorIndex);
    QByteArray page = "<html><body><h1 class=\"title\">" + author.Name.toUtf8() + "</h1>\n<form>\n";
    for (int n = 0; n < author.Books.size(); ++n) {
        const QByteArray id = QByteArray::number(BookId(authorIndex, n));
        page += "<input type=checkbox> <a href=/b/" + id + ">" + author.Books.at(n).Title.toUtf8() +
                "</a> (fb2) <a href=/b/" + id + "/download>(download)</a><br>\n";
    }
    return page + "</form></body></html>\n";
}

void TReferenceLibrary::Install(httplib::Server& server) const
{
    // The routes keep a copy, so the library object need not outlive the server.
    const TReferenceLibrary copy = *this;
    // Looks up the exact request path, without its query, in Pages. A missing entry gives a null
    // array and false, so the generated page is served.
    auto replaced = [copy](const httplib::Request& request, httplib::Response& response) {
        const QByteArray page = copy.Pages.value(QString::fromStdString(request.path));
        if (page.isNull())
            return false;
        response.set_content(page.toStdString(), "text/html; charset=utf-8");
        return true;
    };
    server.Get("/booksearch", [copy, replaced](const httplib::Request& request, httplib::Response& response) {
        if (replaced(request, response))
            return;
        const QString query = QString::fromStdString(request.get_param_value("ask"));
        response.set_content(copy.SearchPage(query).toStdString(), "text/html; charset=utf-8");
    });
    server.Get(R"(/a/(\d+))", [copy, replaced](const httplib::Request& request, httplib::Response& response) {
        if (replaced(request, response))
            return;
        // Author ids start at 100, so /a/100 is the first author. Ids outside the list get a 404
        // with no body.
        const int index = QString::fromStdString(request.matches[1]).toInt() - 100;
        if (index < 0 || index >= copy.Authors.size()) {
            response.status = 404;
            return;
        }
        response.set_content(copy.AuthorPage(index).toStdString(), "text/html; charset=utf-8");
    });
    server.Get(R"(/b/(\d+)/download)", [copy](const httplib::Request& request, httplib::Response& response) {
        const int id = QString::fromStdString(request.matches[1]).toInt();
        // Scans each author's id range [first, first + count). An author with no books has an
        // empty range and never matches. Download routes ignore Pages.
        for (int n = 0; n < copy.Authors.size(); ++n) {
            const int first = copy.BookId(n, 0);
            const int count = int(copy.Authors.at(n).Books.size());
            if (id >= first && id < first + count) {
                const QByteArray& bytes = copy.Authors.at(n).Books.at(id - first).Download;
                response.set_content(bytes.toStdString(), "application/zip");
                return;
            }
        }
        response.status = 404;
    });
}
