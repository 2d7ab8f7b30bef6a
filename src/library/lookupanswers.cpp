/*
 * Parses the JSON answers of the release search and of the lyrics lookup. A result is kept only
 * when the record matches the requested album or song and artist, compared as trimmed, upper-cased
 * text. Every failure, from unparsable input to a mismatched record, falls through to an empty
 * string. Song text is escaped and turned into an HTML fragment before it is returned.
 */
#include "library/lookupanswers.h"
#include "util/htmltext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

QJsonObject ObjectOf(const QByteArray& answer)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
    // A parse error or a top-level array yields an empty object, whose lookups give empty values,
    // so callers need no separate error path.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    return document.object();
}

bool IsReleaseId(const QString& id)
{
    // Lower-case hex only, anchored at both ends, so no extra text can ride along with an id.
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return uuid.match(id).hasMatch();
}

// The credit as it is printed: each name followed by its join phrase ("A feat. B").
QString CreditedArtist(const QJsonObject& release)
{
    QString artist;
    for (const QJsonValue& credit : release.value(QStringLiteral("artist-credit")).toArray()) {
        const QJsonObject part = credit.toObject();
        artist += part.value(QStringLiteral("name")).toString() +
                  part.value(QStringLiteral("joinphrase")).toString();
    }
    // Trimming removes a join phrase left dangling after the last name.
    return artist.trimmed();
}

} // namespace

QString PickCoverRelease(const QByteArray& answer, const QString& album, const QString& artist)
{
    const QString wantedAlbum = album.trimmed().toUpper();
    const QString wantedArtist = artist.trimmed().toUpper();
    // An empty album or artist would be contained in every title or credit, so it matches nothing.
    if (wantedAlbum.isEmpty() || wantedArtist.isEmpty())
        return {};
    for (const QJsonValue& value : ObjectOf(answer).value(QStringLiteral("releases")).toArray()) {
        const QJsonObject release = value.toObject();
        const QString title = release.value(QStringLiteral("title")).toString().trimmed().toUpper();
        const QString credited = CreditedArtist(release).toUpper();
        const QString id = release.value(QStringLiteral("id")).toString();
        if (title.isEmpty() || credited.isEmpty() || !IsReleaseId(id))
            continue;
        // Album "Best Of" matches a title "BEST OF 1990" because the title contains it, and an
        // artist "A & B" accepts a credit of just "A". The first release that passes wins, in the
        // order of the answer.
        if ((title.contains(wantedAlbum) || wantedAlbum.contains(title)) && wantedArtist.contains(credited))
            return id;
    }
    return {};
}

QString PickSongText(const QByteArray& answer, const QString& title, const QString& artist)
{
    const QJsonObject record = ObjectOf(answer);
    const QString track = record.value(QStringLiteral("trackName")).toString().trimmed().toUpper();
    const QString recordArtist = record.value(QStringLiteral("artistName")).toString().trimmed();
    // The track name only has to occur in the title, so "Song (Live)" accepts a record named
    // "Song", but the artist must match exactly apart from case and surrounding blanks.
    if (track.isEmpty() || !title.toUpper().contains(track) ||
        recordArtist.compare(artist.trimmed(), Qt::CaseInsensitive) != 0)
        return {};
    if (record.value(QStringLiteral("instrumental")).toBool())
        return {};
    const QString text = record.value(QStringLiteral("plainLyrics")).toString().trimmed();
    return text.isEmpty() ? QString() : PlainTextToHtmlFragment(text);
}

QString PlainTextToHtmlFragment(const QString& text)
{
    // TextToHtml with "&" escaped as well: the text comes from a service, not from us.
    QString escaped = text;
    // The ampersands are escaped before TextToHtml adds its own entities, so those are not escaped
    // twice.
    escaped.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    return TextToHtml(escaped);
}
