/*
 * Formats byte sizes and cleans or trims text for file names. CleanFileName and
 * RemoveFileNameChars share FileNameChars and both finish with SingleSpaced and then Trimmed.
 * Trimmed is built from the TrimLeftUpTo and TrimRightUpTo pair.
 */
#include "util/textutils.h"

#include <algorithm>
#include <cmath>

namespace {
// The backslash is handled separately in both callers, so it is not in this set.
const QString FileNameChars = QStringLiteral(":/*?\"'#|");

QString SingleSpaced(QString text)
{
    // One pass over non-overlapping pairs: four spaces become two, three become two.
    return text.replace(QLatin1String("  "), QLatin1String(" "));
}

QString Trimmed(const QString& text)
{
    // With a space as the limit, every character whose code is at most 32 is stripped from both
    // ends, tabs and newlines included.
    return TrimRightUpTo(TrimLeftUpTo(text, QLatin1Char(' ')), QLatin1Char(' '));
}

QString ShortestGeneral(double value, const QLocale& locale)
{
    // 'g' with 15 digits drops trailing zeros, so 1.5 prints "1.5", not "1.50"; a comma locale
    // then shows "1,5".
    QString text = QString::number(value, 'g', 15);
    const QString point = locale.decimalPoint();
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}
} // namespace

QString FormatSize(double bytes, const QLocale& locale)
{
    if (!std::isfinite(bytes))
        bytes = 0;
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(static_cast<long long>(std::trunc(std::max(bytes, -9.0e18))));
    double divisor = 1073741824.0;
    const char* unit = " Gb";
    if (bytes < 1048576.0) {
        divisor = 1024.0;
        unit = " Kb";
    } else if (bytes < 1073741824.0) {
        divisor = 1048576.0;
        unit = " Mb";
    }
    // nearbyint follows the default rounding mode, which rounds ties to even.
    const double rounded = std::nearbyint(bytes / divisor * 100.0) / 100.0;
    return ShortestGeneral(rounded, locale) + QLatin1String(unit);
}

QString CleanFileName(const QString& text)
{
    QString result = text;
    result.replace(QLatin1Char('\\'), QLatin1Char(' '));
    // Each marked character becomes one space, so "a: b" turns into "a  b" and then "a b" after
    // the single pass.
    for (QChar c : FileNameChars)
        result.replace(c, QLatin1Char(' '));
    return Trimmed(SingleSpaced(result));
}

QString RemoveFileNameChars(const QString& text)
{
    QString result = text;
    // Removing rather than replacing can join words: "a/b" becomes "ab".
    result.remove(QLatin1Char('\\'));
    for (QChar c : FileNameChars)
        result.remove(c);
    return Trimmed(SingleSpaced(result));
}

QString TrimLeftUpTo(const QString& text, QChar c)
{
    qsizetype start = 0;
    // The comparison is by UTF-16 code unit, so characters above the limit, such as the
    // non-breaking space, are never stripped.
    while (start < text.size() && text.at(start).unicode() <= c.unicode())
        ++start;
    return text.mid(start);
}

QString TrimRightUpTo(const QString& text, QChar c)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).unicode() <= c.unicode())
        --end;
    return text.left(end);
}
