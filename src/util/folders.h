#pragma once
// Where Ploxa keeps its files.
//  - Program folder: the executable's folder with the shipped read-only files
//    (library.db, lang.db, resources/). PLOXA_PROGRAM_DIR overrides it (tests, tools).
//  - Home folder: the user's data (ploxa.db, ploxa.ini, caches). `--home DIR` (through
//    SetHomeFolderOverride) or PLOXA_HOME choose it; else the program folder when writable
//    (portable and development builds), else $XDG_DATA_HOME/ploxa.
// Both are returned with a trailing "/" and are safe to call from any thread.
#include <QString>

QString ProgramFolder();
QString HomeFolder();
void SetHomeFolderOverride(const QString& folder);

// Temporary files: <home>/temp/ when a home is given explicitly, else
// <generic cache location>/ploxa/temp/. Created on first use.
QString TempFolder();

// Appends "/" when missing.
QString WithTrailingSlash(const QString& folder);
