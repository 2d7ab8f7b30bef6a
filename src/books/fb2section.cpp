#include "books/fb2section.h"

#include "books/fb2htmlwriter.h"

QString TFB2Section::ToHtml() const
{
    QString html;
    AppendHtml(html);
    return html;
}

void TFB2Section::AppendHtml(QString& html) const
{
    if (!Id.isEmpty())
        html += QLatin1String("<a name=\"") + Id.toHtmlEscaped() + QLatin1String("\"></a>");
    if (Level > 0 && !Title.isEmpty()) {
        const QString heading = QString::number(fb2::HeadingLevel(Level));
        html += QLatin1String("<h") + heading + QLatin1Char('>') + Title + QLatin1String("</h") + heading +
                QLatin1Char('>');
    }
    // Epigraphs open the section, indented, their author under them on the right.
    for (const TFB2Epigraph& epigraph : Epigraphs) {
        html += QLatin1String("<blockquote><i>") + epigraph.Text + QLatin1String("</i>");
        if (!epigraph.TextAuthor.isEmpty())
            html += QLatin1String("<p align=\"right\">") + epigraph.TextAuthor.toHtmlEscaped() +
                    QLatin1String("</p>");
        html += QLatin1String("</blockquote>");
    }
    html += Content;
    for (const TFB2Section& section : Sections)
        section.AppendHtml(html);
}

int TFB2Section::SectionCount() const
{
    int count = 0;
    for (const TFB2Section& section : Sections)
        count += 1 + section.SectionCount();
    return count;
}
