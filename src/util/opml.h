#pragma once
#include <QString>
#include <QStringList>

// Reads the feed addresses of an OPML subscription file: in document order, every "outline"
// element with no "outline" below it contributes its "xmlUrl" attribute, unless the trimmed
// value is empty or the list already holds it (ignoring case). The list keeps what it held.
// Returns the list's count, or 0 when the file is missing or not well-formed XML. Never
// raises; any thread. Entities are not expanded and nothing is fetched from the network.
int ReadOpmlFeedUrls(const QString& file, QStringList& list);
