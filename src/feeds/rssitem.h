#pragma once
// One article of a parsed feed.
#include "feeds/itunesextra.h"
#include "feeds/ownedlist.h"
#include "feeds/rfc822datetime.h"

#include <QString>

struct TRSSAuthor
{
    QString Name;
    QString EMail;
    QString URL;
};

struct TRSSItemCategory
{
    QString Title;
    QString Domain;
};

struct TRSSItemEnclosure
{
    QString URL;
    int Length = 0;
    QString EnclosureType;
    bool Include = false;
};

struct TRSSItemGUID
{
    // A fresh registry-form GUID ("{...}", 38 characters), so an item without a guid element
    // still has a unique text that is not an address.
    TRSSItemGUID();

    QString GUID;
    bool IsPermaLink = false;
    bool Include = false;
};

struct TRSSItemSource
{
    QString Title;
    QString URL;
    bool Include = false;
};

enum class TContentType
{
    ctText,
    ctHTML,
    ctXHTML
};

struct TRSSItem
{
    QString Title;
    QString Link;
    QString Description;
    QString Comments;
    QString Summary;
    QString Content;
    QString ContentEncoded;
    TRSSAuthor Author;
    TOwnedList<TRSSItemCategory> Categories;
    TRSSItemEnclosure Enclosure;
    TRSSItemGUID GUID;
    TRFC822DateTime PubDate;
    TRSSItemSource Source;
    TContentType ContentType = TContentType::ctText;
    TiTunesItemExtra iTunes;
};

// Items in document order.
using TRSSItems = TOwnedList<TRSSItem>;
