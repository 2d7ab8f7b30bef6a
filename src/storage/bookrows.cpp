/*
 * Two direct queries on the book tables: finding a book's author, and removing authors that no
 * book refers to.
 */
#include "storage/bookrows.h"

#include "storage/datamanager.h"
#include "storage/rowset.h"

int BookAuthorIdOf(TDataManager& db, int bookId)
{
    TRowSet row = db.OpenQuery(QStringLiteral("SELECT author_id FROM ploxa_book WHERE id = ?"), {bookId});
    return row.Eof() ? 0 : row.FieldInt("author_id");
}

QList<int> DeleteAuthorsWithoutBooks(TDataManager& db)
{
    QList<int> ids;
    TRowSet rows =
        db.OpenQuery(QStringLiteral("SELECT aut.id FROM ploxa_book_author aut WHERE NOT EXISTS "
                                    "(SELECT 1 FROM ploxa_book bok WHERE bok.author_id = aut.id)"));
    // All ids are read before the first delete, so no row is deleted while the query's rows are
    // still being read.
    for (; !rows.Eof(); rows.Next())
        ids.append(rows.FieldInt("id"));
    for (int id : ids)
        db.Exec(QStringLiteral("DELETE FROM ploxa_book_author WHERE id = ?"), {id});
    return ids;
}
