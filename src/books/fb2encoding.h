#pragma once
// Internal to the book parser: which encoding a book's bytes are read in.
#include <QByteArray>
#include <QString>

namespace fb2 {

// The "encoding" attribute of the XML declaration at the start of data, as written there;
// empty when there is no declaration or it names no encoding.
QString DeclaredEncoding(const QByteArray& data);

// The encoding to impose on the XML reader, or empty to let it follow the document: books
// that declare an encoding, start with a byte-order mark or are valid UTF-8 are left alone;
// the others (legacy 8-bit books without a declaration) are read in fallback.
QByteArray ImposedEncoding(const QByteArray& data, const QString& declared, const QString& fallback);

// The legacy 8-bit code page of the user's language: windows-1251 for Russian, Ukrainian,
// Belarusian, Bulgarian and Serbian, windows-1252 otherwise.
QString SystemCodePage();

} // namespace fb2
