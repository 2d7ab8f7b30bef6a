#include "playback/streamtitle.h"

#include "util/codepage.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {
QString DecodeTitle(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // Older stations send their own 8-bit code page.
    return utf8.hasError() ? FromLocalCodePage(bytes) : text;
}
} // namespace

TStreamTitle ParseStreamTitle(const QByteArray& metadata)
{
    TStreamTitle result;
    static const QByteArray key("StreamTitle=");
    const qsizetype at = metadata.indexOf(key);
    if (at < 0)
        return result;
    // The value is quoted; skip the opening quote and end at the closing "';". A title that
    // itself holds ";" or a StreamUrl that comes first must not cut it short.
    const qsizetype start = at + key.size() + 1;
    qsizetype end = metadata.indexOf("';", start);
    if (end < 0) {
        end = metadata.indexOf(';', start);
        end = end < 0 ? metadata.size() : end;
        if (end > start && (metadata[end - 1] == '\'' || metadata[end - 1] == '"'))
            --end;
    }
    if (start > metadata.size() || end < start)
        return result;
    result.Title = DecodeTitle(metadata.mid(start, end - start).trimmed()).trimmed();
    const qsizetype dash = result.Title.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        result.Artist = result.Title.left(dash).trimmed();
        result.Song = result.Title.mid(dash + 1).trimmed();
    }
    return result;
}

QString BitrateFromHeaders(const QByteArrayList& lines)
{
    for (const QByteArray& line : lines)
        if (line.startsWith("icy-br:"))
            return QString::fromLatin1(line.mid(7)).trimmed();
    return {};
}

QString BitrateFromVariant(const QByteArray& attributes)
{
    static const QRegularExpression bandwidth(QStringLiteral("(?:^|,)BANDWIDTH=(\\d{1,15})(?:,|$)"));
    const QRegularExpressionMatch match = bandwidth.match(QString::fromLatin1(attributes));
    if (!match.hasMatch())
        return {};
    return QString::number((match.captured(1).toLongLong() + 500) / 1000);
}
