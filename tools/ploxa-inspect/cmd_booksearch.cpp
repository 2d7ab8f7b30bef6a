// book-search HOME QUERY: searches the online library (PLOXA_BOOKS_URL overrides its host),
// files every hit as the locator's Download button does, and prints the hits with the ids of
// their stored author and book rows as JSON.
#include "eventwait.h"
#include "inspectcommand.h"
#include "userdatabase.h"

#include "books/bookfiling.h"
#include "books/booklocator.h"
#include "books/booksite.h"
#include "net/downloadmanager.h"
#include "storage/datamanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// Exactly HOME and QUERY are accepted; anything else exits with 2.
int BookSearch(const QStringList& args)
{
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: ploxa-inspect book-search HOME QUERY\n";
        return 2;
    }
    const QString query = args.at(1);
    return RunOnUserDatabase(
        "book-search", {args.first()}, [&](TDataManager& db, QTextStream& out, QTextStream& err) {
            // The temporary folder and the single-job manager live until the lambda returns, which
            // is after every search request has finished.
            QTemporaryDir temp;
            TDownloadManager manager(temp.path());
            manager.SetMaxJobs(1);
            manager.Resume();
            TBookLocator locator(manager, BookSiteRoot());
            // A false return from Search means the query was empty, and the command exits with 2.
            if (!locator.Search(query)) {
                err << "Empty query\n";
                return 2;
            }
            // Problems reported by the locator are printed to stderr, but the command still exits
            // with 0.
            WaitProcessingEvents([&] { return !locator.Busy(); });
            for (const QString& problem : locator.Problems())
                err << problem << "\n";
            // The hits are filed first. The ids printed for each hit then come from
            // GetOrAddBookAuthor and GetOrAddBook, called on the same author, title and address.
            FileBookHits(db, locator.Hits());
            QJsonArray hits;
            for (const TBookDesc& hit : locator.Hits()) {
                const int authorId = db.GetOrAddBookAuthor(hit.Author);
                hits.append(QJsonObject{{"author", hit.Author},
                                        {"authorId", authorId},
                                        {"title", hit.Title},
                                        {"bookId", db.GetOrAddBook(authorId, hit.Title, 0, 0, hit.Url)},
                                        {"url", hit.Url}});
            }
            // The status text is built from the number of hits printed.
            out << QJsonDocument(QJsonObject{{"query", query},
                                             {"status", BookSearchResultText(int(hits.size()))},
                                             {"hits", hits}})
                       .toJson(QJsonDocument::Indented);
            return 0;
        });
}

const TInspectCommand
    command("book-search", "HOME QUERY   search the online library, file the hits, print them", BookSearch);
} // namespace
