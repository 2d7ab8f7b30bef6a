#pragma once
// What book and author rows show beyond the common parts: the downloaded mark and size of a
// book, its download line, and an author's summed download progress. UI thread.
struct TRowContent;
class TPloxaBook;
class TPloxaCustomItem;

void FillBookRow(const TPloxaBook* book, TRowContent& content);
void FillBookAuthorRow(const TPloxaCustomItem* author, TRowContent& content);
// The grey lines a book (item list) or an author (category list) row adds.
int BookRowExtraLines(const TPloxaCustomItem* item, bool categoryList);
