#pragma once
// Audio files the library tests make for themselves: a short tone encoded by GStreamer into
// each format the library takes, then tagged through TagLib.
#include "library/mp3tag.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Formats by extension: "mp3", "ogg", "opus", "oga", "flac", "wav", "m4a".
// Writes a short untagged file of the format to path; false when encoding failed.
bool WriteAudioFile(const QString& path, const QString& format);
// Writes the tag fields through TagLib (title, artist, album, year, track; genre as the text).
bool WriteTagLibTag(const QString& path, const TMP3Tag& tag, const QString& genreText);
// An untagged format file at path with the given tag written.
bool WriteTaggedFile(const QString& path, const QString& format, const TMP3Tag& tag,
                     const QString& genreText);

// An ID3v2.3 tag with one text frame per (id, bytes) pair, each marked as Latin-1 (encoding 0).
QByteArray Id3v2Latin1Tag(const QList<QPair<QByteArray, QByteArray>>& frames);
