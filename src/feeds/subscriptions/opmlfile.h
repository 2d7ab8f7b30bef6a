#pragma once
// The subscription list as an OPML file: reading the feeds of a file another reader wrote,
// and writing ours so other readers take it. Any thread; nothing is fetched and no entity of
// the file is expanded.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct TOpmlFeeds
{
    // Web addresses of the feeds, in document order, each once (letter case ignored).
    QStringList Addresses;
    // Feed outlines whose address is not a web address (relative, file:, javascript:, data:).
    int Refused = 0;
    // Why the file gave nothing: unreadable or not OPML; empty otherwise.
    QString Error;
};

// Every "outline" with no outline below it is a feed: its "xmlUrl" attribute, or "url" as
// some readers write it. Folder outlines, empty addresses and other elements are skipped.
TOpmlFeeds ReadOpmlFeeds(const QString& file);

struct TOpmlChannel
{
    QString Name;
    QString FeedUrl;
    QString WebPage;
};

// The OPML document of the channels, in their order; created is written in UTC.
QByteArray BuildOpml(const QList<TOpmlChannel>& channels, const QDateTime& created);
// Writes the document through a temporary file, so a failed write leaves any old file
// whole. False with error set on failure.
bool WriteOpmlFile(const QString& file, const QList<TOpmlChannel>& channels, const QDateTime& created,
                   QString& error);
