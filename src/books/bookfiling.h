#pragma once
// Filing chosen search hits: each author and book is added unless stored already (a book
// filed before keeps its row and address). Runs in one transaction on the caller's thread.
#include "books/booksearchpages.h"

class TDataManager;

// The ids of the hits' authors, each once, in the order they first appear. Rows filed before
// a failure stay (they are complete); the failure is raised after the commit.
QList<int> FileBookHits(TDataManager& db, const QList<TBookDesc>& hits);
