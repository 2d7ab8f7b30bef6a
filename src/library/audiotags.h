#pragma once
// Reading audio tags through TagLib, and the ID3v1 writer of the recorder. None of these
// raise; every function is safe from any thread.
#include "library/mp3tag.h"

#include <QByteArray>
#include <QString>

constexpr std::uint8_t UnclassifiedGenre = 255;

// Reads the tag of an audio file (MP3, Ogg Vorbis and Opus, FLAC, WAV, MP4/M4A, ...).
// A missing file: false, tag untouched. A file TagLib cannot open: false, tag cleared. An
// error while reading: false with the fallback (FileName = path, Title = the file name without
// folder and extension, Genre 255). Otherwise true with Title, Artist, Album, Year, Track (the
// number before any "/total"; 0 when absent or above 255) and Genre (the 1-based position of
// the genre text among the 126 genre names, ignoring case; 0 when none matches).
bool ReadAudioTag(const QString& path, TMP3Tag& tag);
// The same for a path given as the bytes the file system holds, for names that are not valid
// UTF-8 and so cannot travel as text.
bool ReadAudioTag(const QByteArray& nativePath, TMP3Tag& tag);

// True when the file ends with an ID3v1 tag ("TAG" 128 bytes before its end).
bool HasID3v1Tag(const QString& path);
// Writes the 128-byte ID3v1.1 tag at the end of an ".mp3" file, over an existing one or
// appended. Texts are written in the legacy tag code page, cut to their fields; the comment
// keeps 28 bytes so the track byte is always read as a track. False when the file is missing,
// is not an ".mp3", or cannot be written (an appended tag that failed part-way is cut off
// again).
bool WriteID3v1Tag(const TMP3Tag& tag, const QString& path);

// The genre id of a genre text: 1-126 by the 126 names (ignoring case), else 0.
std::uint8_t MediaGenreIdOf(const QString& genreText);
