#pragma once
// Reading a station's song title and bitrate out of its stream tags. Pure, any thread.
#include <QByteArray>
#include <QByteArrayList>
#include <QString>

struct TStreamTitle
{
    QString Title;
    // From "Artist - Song"; both empty when the title has no "-".
    QString Artist;
    QString Song;
};

// The StreamTitle value of a shoutcast metadata text ("StreamTitle='Band - Song';..."),
// decoded from UTF-8, or from the local code page when it is not valid UTF-8.
TStreamTitle ParseStreamTitle(const QByteArray& metadata);

// The value of the first "icy-br:" header line, trimmed; empty when there is none.
QString BitrateFromHeaders(const QByteArrayList& lines);

// The BANDWIDTH of an HLS variant's attribute list in kbit/s, as "icy-br" gives it (140800
// gives "141"); empty when there is none.
QString BitrateFromVariant(const QByteArray& attributes);
