/*
 * Converts podcast extras to and from text. Keywords are split from and joined into
 * blank-separated text, and durations are parsed from and written as h:m:s. Summaries are cut to
 * their limit without keeping half of a surrogate pair.
 */
#include "feeds/itunesextra.h"

#include "feeds/xmlreading.h"

#include <QStringList>

void TiTunesKeywords::SetText(const QString& text)
{
    Clear();
    const QString trimmed = text.trimmed();
    qsizetype start = 0;
    // The limit is checked before each Add, so at most ITunesKeywordLimit keywords are stored and
    // the rest of the text is ignored.
    while (Count() < ITunesKeywordLimit) {
        const qsizetype blank = trimmed.indexOf(QLatin1Char(' '), start);
        // A length of -1 takes the rest of the text, so the last keyword runs to the end.
        Add().Value = trimmed.mid(start, blank < 0 ? -1 : blank - start);
        if (blank < 0)
            break;
        start = blank + 1;
    }
}

QString TiTunesKeywords::Text() const
{
    QStringList values;
    for (const TiTunesKeyword& keyword : *this)
        values += keyword.Value;
    return values.join(QLatin1Char(' '));
}

QString TiTunesDuration::Duration() const
{
    // Only seconds are padded: 5 becomes "05", while 12 stays "12".
    const QString second =
        Second <= 9 ? QStringLiteral("0") + QString::number(Second) : QString::number(Second);
    return QString::number(Hour) + QLatin1Char(':') + QString::number(Minute) + QLatin1Char(':') + second;
}

void TiTunesDuration::SetDuration(const QString& text)
{
    QString rest = text;
    auto take = [&rest]() {
        const qsizetype at = rest.indexOf(QLatin1Char(':'));
        const QString part = at < 0 ? rest : rest.left(at);
        rest = at < 0 ? QString() : rest.mid(at + 1);
        return part;
    };
    // All three parts are converted before any field is assigned, so a failing conversion leaves
    // Hour, Minute and Second as they were; "1:5:07" takes "1", then "5", then the rest "07".
    const int hour = IntegerValue(take());
    const int minute = IntegerValue(take());
    const int second = IntegerValue(rest);
    Hour = hour;
    Minute = minute;
    Second = second;
}

void TiTunesExtraBase::SetSummary(const QString& value)
{
    FSummary = value.left(ITunesSummaryLimit);
    // Never keep half of a surrogate pair.
    if (FSummary.size() == ITunesSummaryLimit && FSummary.back().isHighSurrogate())
        FSummary.chop(1);
}

QString TiTunesExtraBase::ExplictText() const
{
    return Explict ? QStringLiteral("yes") : QStringLiteral("no");
}
