#pragma once
// Whole-file reading and writing, sizes, moving and copying, and the recursive file listing.
// Plain functions, safe on any thread; none of them shows anything.
#include <QByteArray>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <functional>

// Creates or truncates the file and writes the bytes. Raises EFileError on failure.
void WriteTextFile(const QString& path, const QByteArray& bytes);
// Writes the text as UTF-8, the encoding of every text file the program writes.
void WriteTextFile(const QString& path, const QString& text);
inline void WriteTextFile(const QString& path, const char* text)
{
    WriteTextFile(path, QByteArray(text));
}

// The whole file's bytes. Raises EFileError when the file is missing or unreadable.
QByteArray ReadTextFile(const QString& path);

// Size in bytes; 0 when the file is missing.
qint64 FileSizeOf(const QString& path);

// Moves the file; when the move fails (another file system, an existing target), copies it
// over the target instead, leaving the source in place. The old target is only replaced
// once the copy is complete. True when the target exists afterwards.
bool MoveOrCopyFile(const QString& source, const QString& target);

// Progress of ShellCopy in bytes; return false to cancel the copy.
using TCopyProgress = std::function<bool(qint64 copiedBytes, qint64 totalBytes)>;

// Copies a file or a whole folder, overwriting files that exist. A file copied onto an
// existing folder lands inside it under its own name; a folder copied onto an existing folder
// lands inside it as a subfolder, otherwise it becomes the target. Symbolic links to folders
// are not followed, and a folder is never copied into itself. True on success; never raises.
bool ShellCopy(const QString& source, const QString& target, const TCopyProgress& progress = {});

// First collects the folder and, breadth first, every subfolder below it; then, folder by
// folder in that order, the full paths of the files matching the mask (wildcards "*" and "?",
// case ignored; "*.*" matches every file, with or without an extension). Subfolders and files
// are taken in name order; symbolic links to folders are not entered. A missing folder gives
// an empty list.
QStringList FindFilesRecursive(const QString& folder, const QString& mask);

// The writable location of that kind, created if missing, without a trailing "/"; empty when
// the system has none or it cannot be created.
QString SpecialFolder(QStandardPaths::StandardLocation id);
