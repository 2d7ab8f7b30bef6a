/*
 * Removes active content from markup in three passes over regular expressions compiled once. The
 * first pass drops whole blocks of the listed elements with their content, and the second drops
 * any start or end tags of them, plus link and meta, that were left over. The third strips event
 * attributes and script addresses inside each remaining start tag, copying the text between tags
 * untouched.
 */
#include "shell/description/sanitizehtml.h"

#include <QRegularExpression>

namespace {
const QRegularExpression::PatternOptions Options =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;

const QString Active = QStringLiteral("script|style|iframe|frameset|frame|object|embed|applet|noscript|form");
} // namespace

QString SanitizeHtml(const QString& markup)
{
    // Cheap exit for plain descriptions: no tag means nothing active.
    if (!markup.contains(u'<'))
        return markup;
    // The lazy ".*?" with the back-reference \1 ends a block at the first end tag of the same
    // name, so "<script>a</script>b<script>c</script>" loses both scripts and keeps "b".
    static const QRegularExpression block(QStringLiteral("<(%1)\\b[^>]*>.*?</\\1\\s*>").arg(Active), Options);
    static const QRegularExpression loneTag(QStringLiteral("</?(?:%1|link|meta)\\b[^>]*>").arg(Active),
                                            Options);
    // Matches start tags only; end tags begin with '/' and carry no attributes to clean.
    static const QRegularExpression tag(QStringLiteral("<[a-z][^>]*>"), Options);
    static const QRegularExpression eventAttribute(
        QStringLiteral("\\s+on[a-z]+\\s*=\\s*(?:\"[^\"]*\"|'[^']*'|[^\\s>]*)"), Options);
    static const QRegularExpression scriptAddress(
        QStringLiteral("\\b(href|src|action)\\s*=\\s*([\"']?)\\s*(?:javascript|vbscript|data):[^\"'\\s>]*"),
        Options);

    QString text = markup;
    text.replace(block, QString());
    text.replace(loneTag, QString());
    // Event attributes need "on" and script addresses need ':', so markup containing neither can
    // skip the tag-by-tag pass.
    if (!text.contains(QLatin1String("on"), Qt::CaseInsensitive) && !text.contains(u':'))
        return text;
    // Attributes are cleaned tag by tag, so text that merely reads "onion=" stays.
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        QString cleaned = m.captured();
        cleaned.replace(eventAttribute, QString());
        // The replacement keeps the attribute name and its opening quote: in <a
        // href="javascript:go()"> the match stops before the closing quote, leaving <a href="#">.
        cleaned.replace(scriptAddress, QStringLiteral("\\1=\\2#"));
        out += cleaned;
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}
