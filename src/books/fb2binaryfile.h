#pragma once
// Internal to the book parser: turning a binary element into a file inside the extract
// folder.
#include <QByteArray>
#include <QString>

namespace fb2 {

// The file name (without folder) of binary id of the book file bookFileName:
// bookFileName + "-" + id, where "/", "\", "%", control characters and the characters
// Windows forbids are percent-encoded, so the name never leaves the folder and different
// ids never share a file. Names longer than a file system allows are shortened and end
// with a hash of the full name.
QString BinaryFileName(const QString& bookFileName, const QString& id);

// Decodes the base64 text of a binary. Blanks and line breaks anywhere are skipped; broken
// is set when anything else outside the alphabet (or data after the padding) appears, and
// then nothing is returned.
QByteArray DecodeBinaryText(const QByteArray& text, bool& broken);

// Writes bytes to path through a temporary file in the same folder, replacing any existing
// file (a symbolic link there is replaced, not followed); a failed write leaves no partial
// file behind. A regular file that holds exactly these bytes already is left as it is (a book
// opened again finds its images unpacked). Raises EFB2BookFormatError.
void WriteBinaryFile(const QString& path, const QByteArray& bytes);

} // namespace fb2
