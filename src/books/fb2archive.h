#pragma once
// Internal to the book parser: the FictionBook file inside a ".zip" book.
#include <QByteArray>
#include <QString>

namespace fb2 {

// Reads the one ".fb2" entry of the archive at path into memory; nothing is written to disk.
// Raises EFB2BookFormatError when the archive cannot be read, holds no ".fb2" entry or
// several, names any entry with an absolute path or a ".." component, or when the book
// unpacks to more than maxSize bytes (whatever sizes the archive claims).
QByteArray ReadBookFromZip(const QString& path, qint64 maxSize);

// True for entry names that would leave the folder they are unpacked into.
bool IsUnsafeEntryName(const QString& name);

} // namespace fb2
