#include "books/fb2binaryfile.h"

#include "books/fb2bookformaterror.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fb2 {
namespace {

// Bytes in one file name on Linux file systems.
constexpr qsizetype MaxNameBytes = 255;
// Room kept for "~" and the hash when a name is shortened.
constexpr qsizetype ShortenedNameBytes = MaxNameBytes - 1 - 16;

bool NeedsEscape(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("/\\%:*?\"<>|#").contains(c);
}

QString EscapeName(const QString& name)
{
    QString escaped;
    escaped.reserve(name.size());
    for (QChar c : name) {
        if (NeedsEscape(c))
            escaped += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            escaped += c;
    }
    return escaped;
}

// What each byte means in a binary's text: its six bits, or one of these.
constexpr unsigned char Blank = 64;
constexpr unsigned char Padding = 65;
constexpr unsigned char Invalid = 255;

struct TBase64Table
{
    unsigned char Value[256];
    constexpr TBase64Table() : Value()
    {
        for (unsigned char& value : Value)
            value = Invalid;
        const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (unsigned char i = 0; i < 64; ++i)
            Value[static_cast<unsigned char>(alphabet[i])] = i;
        Value[static_cast<unsigned char>(' ')] = Value[static_cast<unsigned char>('\t')] = Blank;
        Value[static_cast<unsigned char>('\r')] = Value[static_cast<unsigned char>('\n')] = Blank;
        Value[static_cast<unsigned char>('=')] = Padding;
    }
};
constexpr TBase64Table Base64;

bool HoldsExactly(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() != bytes.size())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
}

} // namespace

QString BinaryFileName(const QString& bookFileName, const QString& id)
{
    QString name = EscapeName(bookFileName + QLatin1Char('-') + id);
    if (name.toUtf8().size() <= MaxNameBytes)
        return name;
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex().left(16).toUpper());
    while (name.toUtf8().size() > ShortenedNameBytes)
        name.chop(name.size() > 1 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    return name + QLatin1Char('~') + hash;
}

QByteArray DecodeBinaryText(const QByteArray& text, bool& broken)
{
    // One pass that checks and decodes: the images are most of a book's bytes.
    broken = false;
    QByteArray bytes(text.size() / 4 * 3 + 3, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    quint32 group = 0;
    qsizetype characters = 0;
    int padding = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(text.constData());
    const auto* const end = in + text.size();
    while (in != end) {
        // Whole groups of four alphabet characters, nearly all of every line, go in one step;
        // blanks, padding and anything else take the careful way below.
        if (characters % 4 == 0 && padding == 0) {
            while (end - in >= 4) {
                const unsigned a = Base64.Value[in[0]], b = Base64.Value[in[1]], c = Base64.Value[in[2]],
                               d = Base64.Value[in[3]];
                if ((a | b | c | d) >= 64)
                    break;
                const quint32 quad = (a << 18) | (b << 12) | (c << 6) | d;
                *out++ = static_cast<unsigned char>(quad >> 16);
                *out++ = static_cast<unsigned char>(quad >> 8);
                *out++ = static_cast<unsigned char>(quad);
                in += 4;
                characters += 4;
            }
            if (in == end)
                break;
        }
        const unsigned char value = Base64.Value[*in++];
        if (value == Blank)
            continue;
        if (value == Padding && padding < 2) {
            ++padding;
            continue;
        }
        if (value >= 64 || padding > 0) {
            broken = true;
            return QByteArray();
        }
        group = (group << 6) | value;
        if (++characters % 4 == 0) {
            *out++ = static_cast<unsigned char>(group >> 16);
            *out++ = static_cast<unsigned char>(group >> 8);
            *out++ = static_cast<unsigned char>(group);
            group = 0;
        }
    }
    // One lone character cannot make a byte; padding must fill the last group exactly.
    const qsizetype rest = characters % 4;
    if (rest == 1 || (padding > 0 && (characters + padding) % 4 != 0)) {
        broken = true;
        return QByteArray();
    }
    if (rest == 2) {
        *out++ = static_cast<unsigned char>(group >> 4);
    } else if (rest == 3) {
        *out++ = static_cast<unsigned char>(group >> 10);
        *out++ = static_cast<unsigned char>(group >> 2);
    }
    bytes.truncate(reinterpret_cast<char*>(out) - bytes.constData());
    return bytes;
}

void WriteBinaryFile(const QString& path, const QByteArray& bytes)
{
    if (HoldsExactly(path, bytes))
        return;
    QTemporaryFile file(QFileInfo(path).absolutePath() + QStringLiteral("/.fb2-XXXXXX"));
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        throw EFB2BookFormatError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    // Images can be unpacked from the book again at any time, so they are not synced to disk.
    // rename() replaces the target in one step, and replaces a symbolic link there instead of
    // following it.
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        throw EFB2BookFormatError(
            QStringLiteral("Cannot write %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno))));
    file.setAutoRemove(false);
}

} // namespace fb2
