#pragma once
// Where Ploxa keeps its files.
//  - Program folder: the shipped read-only files (library.db, lang.db, resources/). The
//    executable's own folder when they lie beside it (portable and development builds), else
//    ../share/ploxa beside the executable's folder (an installed program).
//    PLOXA_PROGRAM_DIR overrides it (tests, tools).
//  - Home folder: the user's data (ploxa.db, ploxa.ini, caches). `--home DIR` (through
//    SetHomeFolderOverride) or PLOXA_HOME choose it; else the program folder of a portable
//    layout when writable, else $XDG_DATA_HOME/ploxa.
// Both are returned with a trailing "/" and are safe to call from any thread.
#include <QString>

QString ProgramFolder();
QString HomeFolder();
void SetHomeFolderOverride(const QString& folder);

enum class EProgramLayout
{
    Portable, // the shipped files lie beside the executable
    Installed // they lie in the data folder of an installation prefix
};

struct TProgramFolder
{
    QString Path; // with a trailing "/"
    EProgramLayout Layout = EProgramLayout::Portable;
};

// The program folder of an executable in executableFolder, looked up on disk. When neither
// place holds the shipped files the executable's folder is returned, so errors name it.
TProgramFolder LocateProgramFolder(const QString& executableFolder);

// The home folder when none is given. An installed program never keeps user data in its data
// folder, even a writable one (a prefix in the user's home): reinstalling would replace it.
QString DefaultHomeFolder(const TProgramFolder& program);

// Temporary files: <home>/temp/ when a home is given explicitly, else
// <generic cache location>/ploxa/temp/. Created on first use.
QString TempFolder();

// Appends "/" when missing.
QString WithTrailingSlash(const QString& folder);
