#pragma once
// Book rows the books feature needs beyond the catalogue writes.
#include <QList>

class TDataManager;

// The author of a filed book; 0 when there is no such book.
int BookAuthorIdOf(TDataManager& db, int bookId);
// Removes every author row that has no book left; returns their ids.
QList<int> DeleteAuthorsWithoutBooks(TDataManager& db);
