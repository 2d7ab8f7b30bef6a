#include "books/fb2encoding.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>

#include <libxml/xmlstring.h>

#include <cstring>

namespace fb2 {
namespace {

// The declaration is short; looking at the first bytes is enough.
constexpr qsizetype DeclarationWindow = 1024;

bool StartsWith(const QByteArray& data, const char* prefix, qsizetype length)
{
    return data.size() >= length && memcmp(data.constData(), prefix, size_t(length)) == 0;
}

bool HasByteOrderMark(const QByteArray& data)
{
    return StartsWith(data, "\xEF\xBB\xBF", 3) || StartsWith(data, "\xFF\xFE", 2) ||
           StartsWith(data, "\xFE\xFF", 2);
}

// The start of the document as text, enough to read its declaration.
QString Head(const QByteArray& data)
{
    const QByteArray head = data.left(DeclarationWindow);
    if (StartsWith(head, "\xFF\xFE", 2) || StartsWith(head, "<\0?\0", 4))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(head);
    if (StartsWith(head, "\xFE\xFF", 2) || StartsWith(head, "\0<\0?", 4))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(head);
    if (StartsWith(head, "\xEF\xBB\xBF", 3))
        return QString::fromLatin1(head.mid(3));
    return QString::fromLatin1(head);
}

} // namespace

QString DeclaredEncoding(const QByteArray& data)
{
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\x{FEFF}?<\?xml\s[^>]*?\bencoding\s*=\s*(["'])([^"']*)\1[^>]*\?>)"));
    const QRegularExpressionMatch match = declaration.match(Head(data));
    return match.hasMatch() ? match.captured(2) : QString();
}

QByteArray ImposedEncoding(const QByteArray& data, const QString& declared, const QString& fallback)
{
    if (!declared.isEmpty() || HasByteOrderMark(data) || fallback.isEmpty())
        return QByteArray();
    // QByteArray data is always NUL-terminated; a NUL inside stops the check early, and the
    // XML reader refuses such a book anyway.
    if (xmlCheckUTF8(reinterpret_cast<const unsigned char*>(data.constData())) != 0)
        return QByteArray();
    return fallback.toLatin1();
}

QString SystemCodePage()
{
    switch (QLocale::system().language()) {
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Serbian:
        return QStringLiteral("windows-1251");
    default:
        return QStringLiteral("windows-1252");
    }
}

} // namespace fb2
