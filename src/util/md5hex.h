#pragma once
#include <QByteArray>
#include <QString>

// The MD5 digest of the bytes as 32 upper-case hexadecimal digits. Translation keys, cache
// file names, page fingerprints and the service's password digests all use it.
QString Md5Hex(const QByteArray& bytes);
// The digest of the text's UTF-8 bytes.
QString Md5Hex(const QString& text);
inline QString Md5Hex(const char* text)
{
    return Md5Hex(QByteArray(text));
}
