/*
 * Loads book folders and authors from their rows. An author's children are its books, read in one
 * query joined with the author and sequence names and loaded through BookList.
 */
#include "items/ploxabooksfolder.h"

#include "items/childloading.h"
#include "items/ploxabook.h"
#include "items/ploxaobjects.h"
#include "storage/datamanager.h"

void TPloxaBooksFolder::LoadFromRow(const TRowSet& row)
{
    TPloxaCustomItem::LoadFromRow(row);
    Name = row.FieldStr("name");
}

int TPloxaBookAuthor::LoadChildren(int)
{
    TPloxaObjects& registry = RequireRegistry();
    int count = 0;
    // A single load pass covers every row of the query; count adds up what LoadChild reports for
    // each row.
    TLoadPass pass;
    for (TRowSet row = registry.DataManager().OpenQuery(
             QStringLiteral(
                 "SELECT bok.*     , aut.name author_name     , seq.name sequence_name  FROM ploxa_book bok "
                 "INNER JOIN ploxa_book_author aut ON bok.author_id = aut.id                 LEFT OUTER "
                 "JOIN ploxa_book_sequence seq ON bok.sequence_id = seq.id WHERE bok.author_id = ?"),
             {Id});
         !row.Eof(); row.Next())
        count += pass.LoadChild<TPloxaBook>(registry.BookList, row, Children);
    // State 2 marks the author as fully loaded, so RunPendingLoads skips its Everything and
    // NextPage modes from then on.
    LoadState = 2;
    return count;
}
