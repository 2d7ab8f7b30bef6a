#pragma once
// The notices for articles that match their channel's keyword rules. After a refresh the feed
// details loader loads the channel's new articles and marks the matches (MatchedRule); when
// it reports back, the window takes the notices here and shows one notification window per
// notice (and sends it to the desktop's notification service).
//
// Threads: UI thread (the details loader's completion).
#include <QList>
#include <QString>

class TPloxaRSSArticle;
class TPloxaRSSChannel;

struct TKeywordNotice
{
    TPloxaRSSArticle* Article = nullptr;
    // Translated "\"%s\" in %s": the matched rule line and the channel's name.
    QString Caption;
    // The article's address, kept with the window.
    QString Address;
    // A plain-text line for the desktop notification: title and the start of the text.
    QString Summary;
};

// When the finished load was exactly the "new since the last refresh" load and loaded
// something: every unread child with a MatchedRule, in list order, marked read so that it
// is announced once. pendingLoads is the channel's PendingLoadsMask() as the loader left it.
QList<TKeywordNotice> TakeKeywordNotices(TPloxaRSSChannel* channel, quint8 pendingLoads, int loadedCount);
