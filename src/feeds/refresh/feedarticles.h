#pragma once
// How one item of a parsed feed becomes an article row: its key, tags, description and
// normalised enclosure. Pure functions; any thread.
//
// The key identifies an article within its channel (stored in its url column): the item's
// link; else its GUID when that is an address; else any GUID the feed gave explicitly (podcast
// feeds often carry only an enclosure and an opaque GUID, and without it every episode after
// the first would be taken as already stored); else the enclosure address; else empty. All
// items with the empty key count as one article: the first is stored, the rest are skipped.
#include "storage/catalogrecords.h"

#include <QString>

struct TRSSItem;

QString ArticleKey(const TRSSItem& item);

// ", "-joined category titles, leading separators and blanks stripped.
QString ArticleTags(const TRSSItem& item);

// The first non-empty of the trimmed content, encoded content, description and summary.
QString ArticleDescription(const TRSSItem& item);

struct TArticleEnclosure
{
    QString Url;
    QString Type;
};
// The enclosure with the repairs older feeds need: an address ending in ".mp3" stands for
// a missing enclosure, and ".mp3" and ".m4a" files count as audio whatever type they claim.
TArticleEnclosure NormaliseEnclosure(const TRSSItem& item, const QString& key);

// True when the type marks an audio enclosure (the media counter's rule).
bool IsAudioType(const QString& type);

// The row for a new article of the channel under the given key.
TRssArticleRecord ArticleRecord(const TRSSItem& item, int channelId, const QString& key);

// The translated notice text for count new articles ("New article downloaded" for one).
QString NewArticlesText(int count);
