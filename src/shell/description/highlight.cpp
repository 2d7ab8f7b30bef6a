/*
 * Marks the filter's words in page markup with yellow-background spans, only in text between tags,
 * so tags and attribute values stay intact. Highlight splits the filter on spaces and passes the
 * markup through HighlightWord once per word. HighlightWord cuts the markup into text runs and
 * tags and hands each run to HighlightRun.
 */
#include "shell/description/highlight.h"

#include <QStringList>

namespace {
// Wraps the word's occurrences inside one run of plain text (no tags in it). Entities are
// skipped so that a word such as "amp" cannot split "&amp;".
void HighlightRun(QStringView run, const QString& word, QString& out)
{
    const QString open = QStringLiteral("<span style=\"background-color:yellow;\">");
    const QString close = QStringLiteral("</span>");
    qsizetype i = 0;
    while (i < run.size()) {
        // An "&" followed by up to 11 letters, digits or "#" and then ";" is copied whole. For
        // example, "&amp;" passes unchanged.
        if (run[i] == u'&') {
            qsizetype end = i + 1;
            while (end < run.size() && end - i < 12 && (run[end].isLetterOrNumber() || run[end] == u'#'))
                ++end;
            if (end < run.size() && run[end] == u';') {
                out += run.mid(i, end - i + 1);
                i = end + 1;
                continue;
            }
        }
        // The match ignores case, but the inserted text is the filter's spelling. For example, the
        // filter "Radio" turns "radio" into "Radio" inside the span.
        if (run.mid(i).startsWith(word, Qt::CaseInsensitive)) {
            out += open;
            out += word;
            out += close;
            i += word.size();
            continue;
        }
        out += run[i];
        ++i;
    }
}

QString HighlightWord(const QString& markup, const QString& word)
{
    QString out;
    out.reserve(markup.size() + 64);
    qsizetype i = 0;
    while (i < markup.size()) {
        const qsizetype tag = markup.indexOf(u'<', i);
        const qsizetype runEnd = tag < 0 ? markup.size() : tag;
        if (runEnd > i)
            HighlightRun(QStringView(markup).mid(i, runEnd - i), word, out);
        if (tag < 0)
            break;
        // A "<" without a closing ">" makes the rest of the markup a tag, copied unchanged.
        const qsizetype tagEnd = markup.indexOf(u'>', tag);
        const qsizetype stop = tagEnd < 0 ? markup.size() : tagEnd + 1;
        out += QStringView(markup).mid(tag, stop - tag);
        i = stop;
    }
    return out;
}
} // namespace

QString Highlight(const QString& markup, const QString& filter)
{
    if (filter.trimmed().isEmpty())
        return markup;
    QString result = markup;
    // Each later word runs over markup that already holds earlier spans. Their tags are skipped
    // like any other tag.
    const QStringList words = filter.split(u' ', Qt::SkipEmptyParts);
    for (const QString& raw : words) {
        const QString word = raw.trimmed();
        if (!word.isEmpty())
            result = HighlightWord(result, word);
    }
    return result;
}
