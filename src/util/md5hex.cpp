/*
 * Computes MD5 digests as upper-case hexadecimal text; the text overload hashes its UTF-8 bytes.
 */
#include "util/md5hex.h"

#include <QCryptographicHash>

QString Md5Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

QString Md5Hex(const QString& text)
{
    return Md5Hex(text.toUtf8());
}
