#pragma once
// Writing a tag edit into the audio file itself (the user's opt-in; the library's rows are
// the edit's home either way). The file is never left half-written: a copy beside it takes
// the tag through TagLib and replaces the file only when the write succeeded. Any thread;
// never raises.
#include "library/tagedit.h"

#include <QString>

// Writes the chosen fields (the genre as its ID3v1 name, none for unclassified) into the
// file. Empty when written, else why not (translated); the file is then as it was.
QString WriteTagFields(const QString& path, int fields, const TTagEditValues& values);
