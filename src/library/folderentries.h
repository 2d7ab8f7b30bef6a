#pragma once
// Lists one folder level as the scanner sees it: every entry, hidden ones included, "." and
// ".." skipped, symbolic links followed except those that lead back into the folder's own
// chain of parents (which would make the tree endless). A name that is not valid UTF-8 is
// shown decoded from the legacy code page and opened through its bytes (util/nativepath.h).
// Any thread.
#include <QByteArray>
#include <QString>

#include <functional>

struct TFolderEntry
{
    QString Path;          // folder path + "/" + name, as text
    QByteArray NativePath; // the same as the bytes the file system holds
    bool IsFolder = false;
};

// Calls visit for each entry until it returns false. False when the folder cannot be opened.
bool ListFolderEntries(const QString& folderPath, const std::function<bool(const TFolderEntry&)>& visit);
