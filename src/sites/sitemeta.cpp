/*
 * Extracts a page's title, keywords and description from its head with regular expressions.
 * DecodePageHead cuts the page down to its head, picks a charset and turns the bytes into text.
 * ReadSiteMeta then searches that text, each field through FirstGroup, which unescapes and
 * collapses the first match. CodePageOfName and Decode map a charset name to a converter and
 * return a null text for names they do not know, so the caller can try the next one.
 */
#include "sites/sitemeta.h"

#include "util/codepage.h"
#include "util/htmltext.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

constexpr auto Options = QRegularExpression::CaseInsensitiveOption |
                         QRegularExpression::DotMatchesEverythingOption | QRegularExpression::MultilineOption;

QByteArray Head(const QByteArray& page)
{
    const QByteArray start = page.left(MaxHeadBytes);
    // The search runs on a lower-cased copy of the same length, so the index found also cuts the
    // original bytes; this way </HEAD> ends the head too.
    const qsizetype end = start.toLower().indexOf("</head");
    return end >= 0 ? start.left(end) : start;
}

bool IsValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

// The Windows, ISO 8859 and KOI8 names pages use, as code pages the converter knows.
int CodePageOfName(const QByteArray& name)
{
    // Every caller lowers the name first, and these expressions are case-sensitive. windows-1251,
    // cp1251 and x-cp1251 all give 1251; iso-8859-5 gives 28590 + 5 = 28595.
    static const QRegularExpression numbered(QStringLiteral("^(?:windows|cp|x-cp)-?(\\d{3,4})$"));
    static const QRegularExpression iso(QStringLiteral("^iso[-_]?8859-(\\d{1,2})$"));
    const QString text = QString::fromLatin1(name);
    if (const auto match = numbered.match(text); match.hasMatch())
        return match.captured(1).toInt();
    if (const auto match = iso.match(text); match.hasMatch())
        return 28590 + match.captured(1).toInt();
    if (name == "koi8-r")
        return 20866;
    if (name == "koi8-u")
        return 21866;
    if (name == "latin1" || name == "us-ascii" || name == "ascii")
        return 28591;
    return 0;
}

QString Decode(const QByteArray& bytes, const QByteArray& charset)
{
    if (charset == "utf-8" || charset == "utf8")
        return QString::fromUtf8(bytes);
    if (const int codePage = CodePageOfName(charset); codePage > 0)
        return ConvertToUnicode(bytes, codePage);
    if (auto encoding = QStringConverter::encodingForName(charset.constData()))
        return QStringDecoder(*encoding).decode(bytes);
    // A null text, not an empty one, tells DecodePageHead that the name was not understood.
    return {};
}

QString FirstGroup(const QString& text, const QStringList& patterns)
{
    for (const QString& pattern : patterns) {
        // Patterns are tried in order and the first one that matches wins; later patterns are not
        // consulted after a match.
        const QRegularExpression expression(pattern, Options);
        if (const auto match = expression.match(text); match.hasMatch())
            return HtmlToText(match.captured(1)).simplified();
    }
    return {};
}

QString MetaContent(const QString& head, const QString& name)
{
    // The four patterns cover name before content and content before name, each with double or
    // single quotes around the content. The content must hold at least one character, so an empty
    // content attribute counts as missing.
    return FirstGroup(head,
                      {QStringLiteral("<meta[^>]+?name=[\"']%1[\"'][^>]+?content=\"([^\"]+)\"").arg(name),
                       QStringLiteral("<meta[^>]+?name=[\"']%1[\"'][^>]+?content='([^']+)'").arg(name),
                       QStringLiteral("<meta[^>]+?content=\"([^\"]+)\"[^>]+?name=[\"']%1[\"']").arg(name),
                       QStringLiteral("<meta[^>]+?content='([^']+)'[^>]+?name=[\"']%1[\"']").arg(name)});
}

} // namespace

QByteArray DeclaredPageCharset(const QByteArray& page)
{
    static const QRegularExpression pattern(QStringLiteral("<meta[^>]+charset=[\"']?([-a-zA-Z0-9_:.]+)"),
                                            Options);
    // Latin-1 maps each byte to one character, so this works before the real charset is known. The
    // [^>]+ part lets the match reach a charset inside an http-equiv content value.
    const auto match = pattern.match(QString::fromLatin1(Head(page)));
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

QString DecodePageHead(const QByteArray& page, const QByteArray& httpCharset)
{
    const QByteArray head = Head(page);
    // Both candidates are computed before the loop, the HTTP one first. When the server names a
    // charset, the page's own declaration only serves when Decode cannot use the server's name.
    for (const QByteArray& charset : {httpCharset.toLower(), DeclaredPageCharset(page)}) {
        if (charset.isEmpty())
            continue;
        const QString text = Decode(head, charset);
        if (!text.isNull())
            return text;
    }
    if (IsValidUtf8(head))
        return QString::fromUtf8(head);
    return FromLocalCodePage(head);
}

TSiteMeta ReadSiteMeta(const QString& head)
{
    TSiteMeta meta;
    // [^<]+ rejects a title that holds any tag, and such a title comes out empty.
    meta.Title = FirstGroup(head, {QStringLiteral("<title[^>]*>([^<]+)</title>")});
    meta.Keywords = MetaContent(head, QStringLiteral("keywords"));
    meta.Description = MetaContent(head, QStringLiteral("description"));
    return meta;
}
