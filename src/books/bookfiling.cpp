/*
 * Files chosen search hits in one transaction: each hit's author and book are fetched or added,
 * and the distinct author ids are gathered.
 */
#include "books/bookfiling.h"

#include "books/bookslog.h"
#include "storage/datamanager.h"

QList<int> FileBookHits(TDataManager& db, const QList<TBookDesc>& hits)
{
    QList<int> authors;
    db.BeginTransaction();
    try {
        for (const TBookDesc& hit : hits) {
            const int authorId = db.GetOrAddBookAuthor(hit.Author);
            db.GetOrAddBook(authorId, hit.Title, 0, 0, hit.Url);
            // contains is a linear scan, so each author id appears once, in first-seen order.
            if (!authors.contains(authorId))
                authors.append(authorId);
        }
    } catch (...) {
        qCWarning(lcBooks) << "filing the chosen books stopped part-way";
        db.Commit();
        throw;
    }
    db.Commit();
    return authors;
}
