#pragma once
// The categories of the Books mode: TPloxaBookAuthor is a row of ploxa_book_author whose
// children are the author's books; BookAuthorList starts with the "Recent" author (id -5).
#include "items/ploxacustomitem.h"

class TPloxaBooksFolder : public TPloxaCustomItem
{
public:
    explicit TPloxaBooksFolder(EItemKind kind = EItemKind::BooksFolder) : TPloxaCustomItem(kind) {}

    void LoadFromRow(const TRowSet& row) override;
};

class TPloxaBookAuthor : public TPloxaBooksFolder
{
public:
    TPloxaBookAuthor() : TPloxaBooksFolder(EItemKind::BookAuthor) {}

    // Every book of the author, through BookList, whatever the mode.
    int LoadChildren(int mode) override;
};
