#pragma once
// Reading the answers of the cover and lyrics services (see lookupendpoints.h). An answer is
// taken only when it names the file's own song: anything else (HTML, broken JSON, another
// artist's record) gives an empty result. Pure functions, any thread.
#include <QByteArray>
#include <QString>

// The id of the first release of a MusicBrainz release search whose title contains the album
// or is contained in it, and whose credited artist occurs inside the file's artist (letter
// case ignored). Only ids of MusicBrainz's form (a UUID) are returned.
QString PickCoverRelease(const QByteArray& answer, const QString& album, const QString& artist);

// The plain song text of an LRCLIB answer as an HTML fragment, when its track name occurs in
// the file's title and its artist equals the file's artist (letter case ignored); instrumental
// tracks and empty texts give nothing.
QString PickSongText(const QByteArray& answer, const QString& title, const QString& artist);

// "&", "<" and ">" escaped, line breaks (CR LF, CR, LF) as "<br>"; quotes stay as they are.
QString PlainTextToHtmlFragment(const QString& text);
