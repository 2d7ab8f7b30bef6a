#pragma once
// Writing the channel list (FeedChannelList, in its order, "Recent" included with no feed
// address, which a later import skips) as an OPML file. UI thread (the list is the window's).
#include <QDateTime>
#include <QString>

class TPloxaObjects;

// The number of channels written, or -1 with error set.
int ExportOpmlFile(TPloxaObjects& registry, const QString& file, QString& error,
                   const QDateTime& created = QDateTime::currentDateTime());
