#pragma once
// What one word of the command line (or of a word another instance hands over) asks Ploxa to
// open, so the window can send it to the feature that handles that kind.
#include <QString>

enum class EOpenKind
{
    Stream, // a stream or playlist address, or a local playable or playlist file: plays
    Feed,   // a feed or web page address, or a local feed file: subscribes
    Opml,   // a local OPML file: imports the subscriptions
    Folder, // an existing local folder: joins the music library
    Book,   // a local FictionBook file (.fb2 or .fb2.zip): opens in the reader
    Unknown
};

struct TOpenArgument
{
    EOpenKind Kind = EOpenKind::Unknown;
    // An absolute, cleaned local path, or an encoded network address (feed:// made http://).
    // Empty for a word that names nothing.
    QString Target;
};

// Classifies by name only, except that a folder must exist. Relative paths are resolved against
// workingFolder: the folder the user started Ploxa in, which is no longer the current one
// once start-up has moved to the program folder.
TOpenArgument ClassifyOpenArgument(const QString& word, const QString& workingFolder);
