#pragma once
// Books made on the fly for the parser tests: XML around a body, zip archives, files.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A FictionBook document: declaration (may be empty), a title info with bookTitle, the body
// markup and the binaries markup. Text goes in as UTF-8; encode it afterwards for other
// code pages.
QString BookXml(const QString& bookTitle, const QString& body, const QString& binaries = QString(),
                const QString& declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));

// text in an iconv code page ("windows-1251", "koi8-r", "UTF-16").
QByteArray Encode(const QString& text, const char* codepage);

void WriteBytes(const QString& path, const QByteArray& bytes);

using TZipEntries = QList<QPair<QString, QByteArray>>;
// Writes a deflated zip archive with the entries in order (names stored as given).
void WriteZip(const QString& path, const TZipEntries& entries);

// Every file below folder, as paths relative to it, sorted.
QStringList FilesBelow(const QString& folder);

// The small sample book shipped with the tests.
QString SampleBookPath();
QByteArray SampleBook();
