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

bool IsBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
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
    broken = false;
    QByteArray clean(text.size(), Qt::Uninitialized);
    char* out = clean.data();
    int padding = 0;
    for (char c : text) {
        if (IsBlank(c))
            continue;
        if (c == '=' && padding < 2) {
            ++padding;
            continue;
        }
        if (!IsBase64Char(c) || padding > 0) {
            broken = true;
            return QByteArray();
        }
        *out++ = c;
    }
    clean.truncate(out - clean.constData());
    // One lone character cannot make a byte; padding must fill the last group exactly.
    if (clean.size() % 4 == 1 || (padding > 0 && (clean.size() + padding) % 4 != 0)) {
        broken = true;
        return QByteArray();
    }
    // Checked above: only alphabet characters are left, so Qt's decoder reads them as they are.
    return QByteArray::fromBase64(clean);
}

void WriteBinaryFile(const QString& path, const QByteArray& bytes)
{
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
