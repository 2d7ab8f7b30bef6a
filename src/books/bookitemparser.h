#pragma once
// Connects the book items to the FB2 parser: once installed, a downloaded book's detail load
// reads its cover, annotation and first sequence from the file.
#include "items/ploxabook.h"

// Reads bookFile with the FB2 parser, writing its images into mediaFolder. Raises
// EFB2BookFormatError for a file it cannot read.
TBookParseResult ParseBookForItem(const QString& bookFile, const QString& mediaFolder);

// Installs ParseBookForItem as the book items' parser. Call once at start.
void InstallBookItemParser();
