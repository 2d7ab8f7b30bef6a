#pragma once
// The one HTML page the book reader shows: the cover at the left, the title, sequences and
// authors, then the body. Texts of the description are escaped; the body is the parser's HTML.
#include <QString>

class TFB2Document;

QString BookReaderPage(const TFB2Document& document, const QString& titleFont);
