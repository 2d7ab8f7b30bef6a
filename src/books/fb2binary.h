#pragma once
// An embedded file of a FictionBook 2 document (mostly images), decoded and written to disk
// when the document loads.
#include <QString>

struct TFB2Binary
{
    QString ContentType; // "content-type"
    QString Id;          // "id"
    // Full path of the written file: Folder + the book file's name + "-" + Id, with characters
    // that could leave the folder (or break a file name) percent-encoded. Empty when the
    // document had no extract folder.
    QString FileName;
    QString Folder;   // the document's ExtractFolder
    QString BookPath; // the path given to LoadFromFile
    // Decoded size in bytes.
    qint64 Size = 0;
    // The text was not valid base64; nothing was written.
    bool Broken = false;
    // FileName exists with the decoded bytes. False for empty or broken data and when there
    // was no extract folder.
    bool Written = false;
};
