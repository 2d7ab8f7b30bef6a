#pragma once
// Sound files the playback tests make for themselves: sine tones as raw PCM (44100 Hz,
// 16-bit, stereo), encoded to MP3 with the lame program.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

QByteArray SinePcm(double seconds, double frequency, double amplitude = 0.5);
// Encodes PCM to an MP3 file; lameOptions default to 128 kbps constant bitrate. Returns false
// when lame fails.
bool WriteMp3(const QString& path, const QByteArray& pcm,
              const QStringList& lameOptions = {QStringLiteral("-b"), QStringLiteral("128")});
// A stream-ready MP3: constant 128 kbps, no info frame and no tags, so it loops seamlessly.
QByteArray StreamMp3(double seconds);
// Length of an audio file in seconds as TagLib reads it; -1 when it cannot.
double FileSeconds(const QString& path);
