#include "books/booksearchpages.h"

#include <QRegularExpression>

namespace {
// The few entities a title or name carries on the site's pages.
QString PlainText(QString text)
{
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9a-fA-F]+);"));
    QString out;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& match : numeric.globalMatch(text)) {
        out += text.mid(from, match.capturedStart() - from);
        bool ok = false;
        const uint code = match.captured(2).toUInt(&ok, match.captured(1).isEmpty() ? 10 : 16);
        if (ok && code > 31 && code < 0x110000 && (code < 0xD800 || code > 0xDFFF))
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        from = match.capturedEnd();
    }
    out += text.mid(from);
    out.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out.simplified();
}
} // namespace

QStringList AuthorPagePaths(const QString& searchPage)
{
    static const QRegularExpression authorLink(QStringLiteral("<li><a href=/(a/[0-9]+)>"),
                                               QRegularExpression::CaseInsensitiveOption);
    QStringList paths;
    for (const QRegularExpressionMatch& match : authorLink.globalMatch(searchPage))
        paths.append(match.captured(1));
    return paths;
}

QList<TBookDesc> BooksOfAuthorPage(const QString& authorPage, const QString& siteRoot)
{
    static const QRegularExpression heading(QStringLiteral("<h1 class=\"title\">([^>]+)</h1>"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Lazy and without dot-matches-newline: a title and its download link share one line.
    static const QRegularExpression bookLine(
        QStringLiteral("<a href=/b/[0-9]+>([^<]+)</a>.+?<a href=/(b/[0-9]+/download)>"),
        QRegularExpression::CaseInsensitiveOption);
    QList<TBookDesc> books;
    const QRegularExpressionMatch author = heading.match(authorPage);
    const QString authorName = author.hasMatch() ? PlainText(author.captured(1)) : QString();
    if (authorName.isEmpty())
        return books;
    for (const QRegularExpressionMatch& match : bookLine.globalMatch(authorPage))
        books.append(
            {authorName, PlainText(match.captured(1)), siteRoot + QLatin1Char('/') + match.captured(2)});
    return books;
}
