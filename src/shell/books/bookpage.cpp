#include "shell/books/bookpage.h"

#include "books/fb2document.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QUrl>

namespace {
// Images in the text name their binary ("#id"); the reader shows the extracted file, and an
// image whose binary is missing or was not written is left out.
QString ResolveImages(const QString& html, const TFB2Document& document)
{
    static const QRegularExpression localImage(QStringLiteral("<img src=\"#([^\"]*)\">"));
    QString out;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& match : localImage.globalMatch(html)) {
        out += QStringView(html).mid(from, match.capturedStart() - from);
        const QString id = QTextDocumentFragment::fromHtml(match.captured(1)).toPlainText();
        const TFB2Binary* binary = document.BinaryById(id);
        if (binary && binary->Written)
            out += QStringLiteral("<img src=\"") +
                   QUrl::fromLocalFile(binary->FileName).toString(QUrl::FullyEncoded) + QStringLiteral("\">");
        from = match.capturedEnd();
    }
    out += QStringView(html).mid(from);
    return out;
}
} // namespace

QString BookReaderPage(const TFB2Document& document, const QString& titleFont)
{
    const TFB2TitleInfo& title = document.Description.TitleInfo;
    QString html = QStringLiteral("<html><body>");
    const TFB2Binary* cover = document.CoverBinary();
    if (cover && cover->Written)
        html += QStringLiteral("<img align=\"left\" vspace=\"5\" hspace=\"10\" border=\"0\" src=\"") +
                QUrl::fromLocalFile(cover->FileName).toString(QUrl::FullyEncoded) + QStringLiteral("\">");
    html += QStringLiteral("<span style=\"font-size:16pt;font-family:%1;\">").arg(titleFont.toHtmlEscaped());
    html += title.BookTitle.toHtmlEscaped() + QStringLiteral("</span><br>");
    for (const TFB2Sequence& sequence : title.Sequences)
        html +=
            QStringLiteral("#%1 %2<br>").arg(sequence.Number.toHtmlEscaped(), sequence.Name.toHtmlEscaped());
    for (const TFB2Person& author : title.Authors)
        html += QStringLiteral("<i>%1 %2 %3</i><br>")
                    .arg(author.FirstName.toHtmlEscaped(), author.MiddleName.toHtmlEscaped(),
                         author.LastName.toHtmlEscaped());
    html += QStringLiteral("<br>") + document.Body.ToHtml();
    for (const TFB2Section& notes : document.NoteBodies)
        html += QStringLiteral("<hr>") + notes.ToHtml();
    html += QStringLiteral("</body></html>");
    return ResolveImages(html, document);
}
