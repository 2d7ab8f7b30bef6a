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
    static const QRegularExpression titleLink(QStringLiteral("<a href=/b/[0-9]+>([^<]+)</a>"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression downloadLink(QStringLiteral("<a href=/(b/[0-9]+/download)>"),
                                                 QRegularExpression::CaseInsensitiveOption);
    QList<TBookDesc> books;
    const QRegularExpressionMatch author = heading.match(authorPage);
    const QString authorName = author.hasMatch() ? PlainText(author.captured(1)) : QString();
    if (authorName.isEmpty())
        return books;
    // A title and its download link share one line: the title, at least one character, then the
    // first download link after it. Read line by line and never look back, so a long line of
    // titles without links costs one pass instead of one pass per title.
    for (const QStringView line : QStringView(authorPage).split(QLatin1Char('\n'))) {
        qsizetype from = 0;
        while (from < line.size()) {
            const QRegularExpressionMatch title = titleLink.match(line, from);
            if (!title.hasMatch())
                break;
            const QRegularExpressionMatch link = downloadLink.match(line, title.capturedEnd() + 1);
            if (!link.hasMatch())
                break;
            books.append(
                {authorName, PlainText(title.captured(1)), siteRoot + QLatin1Char('/') + link.captured(1)});
            from = link.capturedEnd();
        }
    }
    return books;
}
