/*
 * Renders a section tree as one HTML string. ToHtml reserves HtmlSizeHint's estimate, then
 * AppendHtml writes the section and recurses depth-first into its subsections, all into the same
 * string. SectionCount walks the same tree.
 */
#include "books/fb2section.h"

#include "books/fb2htmlwriter.h"

QString TFB2Section::ToHtml() const
{
    // Reserved at once: grown step by step, a book's text is copied over and over.
    QString html;
    html.reserve(HtmlSizeHint());
    AppendHtml(html);
    return html;
}

qsizetype TFB2Section::HtmlSizeHint() const
{
    // Id and epigraph authors count twice to leave room for escaping; if the estimate is short,
    // the string simply grows.
    constexpr qsizetype Markup = 64; // anchor and heading tags
    qsizetype size = Markup + Id.size() * 2 + Title.size() + Content.size();
    for (const TFB2Epigraph& epigraph : Epigraphs)
        size += Markup + epigraph.Text.size() + epigraph.TextAuthor.size() * 2;
    for (const TFB2Section& section : Sections)
        size += section.HtmlSizeHint();
    return size;
}

void TFB2Section::AppendHtml(QString& html) const
{
    if (!Id.isEmpty())
        html += QLatin1String("<a name=\"") + Id.toHtmlEscaped() + QLatin1String("\"></a>");
    // A title with Level 0 or below gets no heading. Deep levels clamp at h6, so level 9 gives
    // <h6>.
    if (Level > 0 && !Title.isEmpty()) {
        const QString heading = QString::number(fb2::HeadingLevel(Level));
        html += QLatin1String("<h") + heading + QLatin1Char('>') + Title + QLatin1String("</h") + heading +
                QLatin1Char('>');
    }
    // Epigraphs open the section, indented, their author under them on the right.
    for (const TFB2Epigraph& epigraph : Epigraphs) {
        // Epigraph text is already HTML and goes in as is; only the author, plain text, is
        // escaped.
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
    // A body with two sections, the first holding one subsection, gives 2 + 1 = 3.
    int count = 0;
    for (const TFB2Section& section : Sections)
        count += 1 + section.SectionCount();
    return count;
}
