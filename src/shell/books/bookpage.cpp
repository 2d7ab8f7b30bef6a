#include "shell/books/bookpage.h"

#include "books/fb2document.h"

#include <QImageReader>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QUrl>

namespace {
// The view never shrinks a picture itself: wider ones get a smaller size in their tag.
constexpr int MaxPictureWidth = 560;
constexpr int MaxCoverWidth = 200;

QString ImageTag(const QString& file, int maxWidth)
{
    QString tag = QStringLiteral("<img src=\"") + QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) +
                  QLatin1Char('"');
    const QSize size = QImageReader(file).size();
    if (size.isValid() && size.width() > maxWidth)
        tag += QStringLiteral(" width=\"%1\" height=\"%2\"")
                   .arg(maxWidth)
                   .arg(qMax(1, int(qint64(size.height()) * maxWidth / size.width())));
    return tag + QLatin1Char('>');
}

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
            out += ImageTag(binary->FileName, MaxPictureWidth);
        from = match.capturedEnd();
    }
    out += QStringView(html).mid(from);
    return out;
}
} // namespace

QString BookReaderPage(const TFB2Document& document, const QString& titleFont)
{
    const TFB2TitleInfo& title = document.Description.TitleInfo;
    QString heading =
        QStringLiteral("<span style=\"font-size:16pt;font-family:%1;\">").arg(titleFont.toHtmlEscaped());
    heading += title.BookTitle.toHtmlEscaped() + QStringLiteral("</span><br>");
    for (const TFB2Sequence& sequence : title.Sequences)
        heading +=
            QStringLiteral("#%1 %2<br>").arg(sequence.Number.toHtmlEscaped(), sequence.Name.toHtmlEscaped());
    for (const TFB2Person& author : title.Authors)
        heading += QStringLiteral("<i>%1 %2 %3</i><br>")
                       .arg(author.FirstName.toHtmlEscaped(), author.MiddleName.toHtmlEscaped(),
                            author.LastName.toHtmlEscaped());
    QString html = QStringLiteral("<html><body>");
    // The cover beside the title block, with room between them (the view ignores an image's
    // own spacing), and the text starting below both.
    const TFB2Binary* cover = document.CoverBinary();
    if (cover && cover->Written)
        html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\"><tr><td>") +
                ImageTag(cover->FileName, MaxCoverWidth) +
                QStringLiteral("</td><td valign=\"top\" style=\"padding-left:10px\">") + heading +
                QStringLiteral("</td></tr></table>");
    else
        html += heading;
    html += QStringLiteral("<br>") + document.Body.ToHtml();
    for (const TFB2Section& notes : document.NoteBodies)
        html += QStringLiteral("<hr>") + notes.ToHtml();
    html += QStringLiteral("</body></html>");
    return ResolveImages(html, document);
}
