/*
 * Converts between plain description text and HTML with string replacements only. LooksLikeHtml
 * decides which form a text is in. TextToHtml escapes angle brackets and line breaks. HtmlToText
 * undoes a few entities and strips tags, and the functions share nothing beyond their
 * function-local statics.
 */
#include "util/htmltext.h"

#include <QRegularExpression>
#include <array>

bool LooksLikeHtml(const QString& text)
{
    // Each marker is found as a substring of the lower-cased text, so most of them match any tag
    // that begins with them, such as "<pre" for "<p". "<i>" and "<b>" need their closing bracket.
    static const std::array<QLatin1String, 9> markers = {
        QLatin1String("<br"),  QLatin1String("<p"),    QLatin1String("<table"),
        QLatin1String("<img"), QLatin1String("<span"), QLatin1String("<i>"),
        QLatin1String("<b>"),  QLatin1String("<a"),    QLatin1String("<font")};
    const QString lower = text.toLower();
    for (QLatin1String marker : markers) {
        if (lower.contains(marker))
            return true;
    }
    return false;
}

QString TextToHtml(const QString& text)
{
    QString html = text;
    html.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    html.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    // CR LF is replaced before the lone CR and LF, so the pair becomes one "<br>" rather than two:
    // "a\r\nb" gives "a<br>b".
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    html.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return html;
}

QString HtmlToText(const QString& text)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    QString plain = text;
    // "&amp;" is decoded first, so "&amp;lt;" turns into "&lt;" here and then into "<" below.
    plain.replace(QLatin1String("&amp;"), QLatin1String("&"));
    plain.replace(QLatin1String("&quot;"), QLatin1String("\""));
    plain.replace(QLatin1String("&#151;"), QLatin1String("\""));
    plain.replace(QLatin1String("&#039;"), QLatin1String("'"));
    plain.replace(QLatin1String("&#33;"), QLatin1String("!"));
    plain.replace(QLatin1String("&lt;"), QLatin1String("<"));
    plain.replace(QLatin1String("&gt;"), QLatin1String(">"));
    // Only the exact lower-case "<br>" becomes a line break; "<BR>" or "<br/>" are dropped by the
    // tag removal without leaving one.
    plain.replace(QLatin1String("<br>"), QLatin1String("\r\n"));
    plain.remove(tag);
    return plain;
}
