#pragma once
// Playlist files of other players: writing a playlist as M3U, and reading the songs of an
// M3U (M3U8) or PLS file. Plain text work on any thread; never raises.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct TPlaylistFileEntry
{
    QString Path;    // the song's full path
    QString Caption; // "artist - title" or the title, for #EXTINF
};

// An extended M3U in UTF-8, the entries in order.
QByteArray BuildM3U(const QList<TPlaylistFileEntry>& entries);

struct TPlaylistFileSongs
{
    QStringList Paths; // full, cleaned local paths in the file's order; addresses are left out
    QString Error;     // set (translated) when the file could not be read as a playlist
};

// Files larger than this are refused: a playlist of songs is small.
constexpr qint64 MaxPlaylistFileSize = 4 * 1024 * 1024;

// The local songs an M3U, M3U8 or PLS file lists (PLS by its "[playlist]" header or its
// extension); relative paths are taken from the playlist's folder, "file://" addresses are
// read as paths.
TPlaylistFileSongs ReadPlaylistFile(const QString& path);
