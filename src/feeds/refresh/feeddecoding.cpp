/*
 * Picks the byte sequences the XML reader should try for a downloaded feed, each carrying its
 * encoding in the XML declaration. FeedDecodingCandidates orders them: the HTTP charset first when
 * it differs and may win, then the document as declared with "utf8" corrected, then the local
 * legacy code page for undeclared bytes that are not valid UTF-8. A byte order mark leaves only
 * the declared form.
 */
#include "feeds/refresh/feeddecoding.h"

#include "util/codepage.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {
// A declaration longer than this is not one we rewrite.
constexpr qsizetype MaxDeclarationBytes = 512;

bool IsPlainCharsetName(const QByteArray& name)
{
    // Up to 40 letters, digits or "-_.:"; a quote, blank or other character rejects the name, so
    // it is never spliced into a declaration.
    if (name.isEmpty() || name.size() > 40)
        return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_' || c == '.' || c == ':';
        if (!ok)
            return false;
    }
    return true;
}

// "UTF-8", "utf_8" and "utf8" name the same encoding.
QByteArray Normalised(const QByteArray& name)
{
    QByteArray result = name.toLower();
    result.replace('-', "");
    result.replace('_', "");
    return result;
}

bool HasByteOrderMark(const QByteArray& document)
{
    return document.startsWith("\xEF\xBB\xBF") || document.startsWith("\xFE\xFF") ||
           document.startsWith("\xFF\xFE");
}

// Multi-byte-unit encodings can not be declared by rewriting ASCII bytes.
bool IsWideEncoding(const QByteArray& name)
{
    const QByteArray normalised = Normalised(name);
    return normalised.startsWith("utf16") || normalised.startsWith("utf32") || normalised.startsWith("ucs");
}

// The span of "<?xml ... ?>" at the very start; length 0 when there is none.
qsizetype DeclarationLength(const QByteArray& document)
{
    if (!document.startsWith("<?xml"))
        return 0;
    // The first "?>" anywhere; if it lies past 512 bytes, no declaration is recognised.
    const qsizetype end = document.indexOf("?>");
    if (end < 0 || end > MaxDeclarationBytes)
        return 0;
    // For <?xml version="1.0"?> the end is at 19, giving length 21.
    return end + 2;
}

const QRegularExpression& EncodingAttribute()
{
    // Capture 1 is the opening quote and \1 demands the same closing one; capture 2 is the name.
    static const QRegularExpression pattern(QStringLiteral("encoding\\s*=\\s*([\"'])([^\"']*)\\1"));
    return pattern;
}

bool IsValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

// What servers send when nobody configured a charset; it loses against an explicit declaration.
bool IsServerDefaultCharset(const QByteArray& name)
{
    const QByteArray normalised = Normalised(name);
    return normalised == "iso88591" || normalised == "usascii" || normalised == "latin1" ||
           normalised == "ascii";
}

QByteArray LegacyEncodingName()
{
    // For code page 1251 this gives "windows-1251".
    return "windows-" + QByteArray::number(LocalCodePage());
}
} // namespace

QByteArray CharsetFromContentType(const QByteArray& contentType)
{
    for (const QByteArray& part : contentType.split(';')) {
        const QByteArray trimmed = part.trimmed();
        if (!trimmed.toLower().startsWith("charset="))
            continue;
        QByteArray value = trimmed.mid(8).trimmed();
        // Matching quotes are removed: charset="UTF-8" yields utf-8 after lowering.
        if (value.size() >= 2 && (value.startsWith('"') || value.startsWith('\'')) &&
            value.endsWith(value.at(0)))
            value = value.mid(1, value.size() - 2);
        // Only the first charset parameter counts; an unusable value gives empty without trying
        // later ones.
        return IsPlainCharsetName(value) ? value.toLower() : QByteArray();
    }
    return {};
}

QByteArray DeclaredEncoding(const QByteArray& document)
{
    const qsizetype length = DeclarationLength(document);
    if (length == 0)
        return {};
    // Latin-1 maps each byte to one character, so match positions equal byte positions in the
    // declaration.
    const QString declaration = QString::fromLatin1(document.left(length));
    const QRegularExpressionMatch match = EncodingAttribute().match(declaration);
    return match.hasMatch() ? match.captured(2).toLatin1() : QByteArray();
}

QByteArray WithDeclaredEncoding(const QByteArray& document, const QByteArray& encoding)
{
    const qsizetype length = DeclarationLength(document);
    if (length == 0)
        return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>" + document;
    QString declaration = QString::fromLatin1(document.left(length));
    const QRegularExpressionMatch match = EncodingAttribute().match(declaration);
    const QString attribute = QStringLiteral("encoding=\"%1\"").arg(QString::fromLatin1(encoding));
    // An existing attribute is replaced in place; otherwise the new one goes just before the
    // closing "?>".
    if (match.hasMatch())
        declaration.replace(match.capturedStart(), match.capturedLength(), attribute);
    else
        declaration.insert(declaration.size() - 2, QLatin1Char(' ') + attribute);
    return declaration.toLatin1() + document.mid(length);
}

QList<QByteArray> FeedDecodingCandidates(const QByteArray& document, const QByteArray& httpCharset)
{
    const QByteArray declared = DeclaredEncoding(document);
    // The XML reader rejects the common misspelling "utf8".
    const QByteArray asDeclared =
        Normalised(declared) == "utf8" && declared.compare("utf-8", Qt::CaseInsensitive) != 0
            ? WithDeclaredEncoding(document, "utf-8")
            : document;
    // A byte order mark settles the encoding, so neither the header nor the fallback is tried.
    if (HasByteOrderMark(document))
        return {asDeclared};

    QList<QByteArray> candidates;
    const QByteArray effective = declared.isEmpty() ? QByteArray("utf-8") : declared;
    // A server-default charset such as ISO-8859-1 loses only to a declared encoding; with none
    // declared it still wins.
    const bool headerWins = !(IsServerDefaultCharset(httpCharset) && !declared.isEmpty());
    // Example: header "windows-1251" with no declaration; effective is utf-8, the names differ, so
    // the rewritten document comes first and the untouched one next.
    if (IsPlainCharsetName(httpCharset) && !IsWideEncoding(httpCharset) && headerWins &&
        Normalised(httpCharset) != Normalised(effective))
        candidates.append(WithDeclaredEncoding(document, httpCharset));
    candidates.append(asDeclared);
    if (declared.isEmpty() && !IsValidUtf8(document))
        candidates.append(WithDeclaredEncoding(document, LegacyEncodingName()));
    return candidates;
}
