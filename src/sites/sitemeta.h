#pragma once
// What a watched site's page says about itself: the title, keywords and description of its
// HTML head. The page is decoded by the charset the server sends, else the one the page
// declares (<meta charset> or http-equiv), else as UTF-8 when it is valid UTF-8, else in the
// user's legacy code page. Only the head (or the first MaxHeadBytes) is searched, so a huge
// page costs no more than a small one. Pure functions; any thread.
#include <QByteArray>
#include <QString>

struct TSiteMeta
{
    QString Title;
    QString Keywords;
    QString Description;
};

constexpr qsizetype MaxHeadBytes = 256 * 1024;

// The charset named by a <meta> of the page's start, lower case; empty when none.
QByteArray DeclaredPageCharset(const QByteArray& page);

// The page's start (its head) as text.
QString DecodePageHead(const QByteArray& page, const QByteArray& httpCharset);

// Entities decoded, tags removed, blanks collapsed; a missing tag gives an empty text.
TSiteMeta ReadSiteMeta(const QString& head);
