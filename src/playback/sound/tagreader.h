#pragma once
// Fills a tag format ("%ARTI - %TITL") from a file's tag through TagLib. Fields: %TRCK track,
// %TITL title, %ARTI artist, %ALBM album, %GNRE genre, %YEAR year, %CMNT comment; absent
// values give empty text. Safe from any thread.
#include <QString>

QString FormatFileTags(const QString& path, const QString& format);
