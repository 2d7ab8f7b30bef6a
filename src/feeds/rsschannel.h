#pragma once
// The channel part of a parsed feed. Plain values owned by the channel; fields with a rule
// (blank texts, clamped numbers) are read and written through accessors.
#include "feeds/itunesextra.h"
#include "feeds/languages.h"
#include "feeds/ownedlist.h"
#include "feeds/rfc822datetime.h"

#include <QString>

#include <array>

// A text that reads as empty when it holds only blanks and control characters; the stored text
// itself is kept untrimmed.
QString NonBlank(const QString& text);

class TRSSChannelReq
{
public:
    QString Title() const { return NonBlank(FTitle); }
    QString Link() const { return NonBlank(FLink); }
    QString Desc() const { return NonBlank(FDesc); }
    void SetTitle(const QString& value) { FTitle = value; }
    void SetLink(const QString& value) { FLink = value; }
    void SetDesc(const QString& value) { FDesc = value; }

private:
    QString FTitle;
    QString FLink;
    QString FDesc;
};

struct TRSSChannelCategory
{
    QString Category;
    QString Domain;
};

struct TRSSCloud
{
    QString Domain;
    int Port = 0;
    QString Path;
    QString RegisterProcedure;
    QString Protocol;
    bool Include = false;
};

class TRSSImageReq
{
public:
    QString URL() const { return NonBlank(FURL); }
    QString Title() const { return NonBlank(FTitle); }
    QString Link() const { return NonBlank(FLink); }
    void SetURL(const QString& value) { FURL = value; }
    void SetTitle(const QString& value) { FTitle = value; }
    void SetLink(const QString& value) { FLink = value; }

private:
    QString FURL;
    QString FTitle;
    QString FLink;
};

class TRSSImageOpt
{
public:
    QString Description;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Clamped to 0..144 and 0..400, the largest image RSS allows.
    void SetWidth(int value);
    void SetHeight(int value);

private:
    int FWidth = 0;
    int FHeight = 0;
};

struct TRSSImage
{
    bool Include = false;
    TRSSImageReq Required;
    TRSSImageOpt Optional;
};

struct TRSSTextInput
{
    QString Title;
    QString Description;
    QString TextInputName;
    QString Link;
    bool Include = false;
};

// h00 to h23: hours in which aggregators may skip the channel.
using TRSSChannelSkipHours = std::array<bool, 24>;

struct TRSSChannelSkipDays
{
    bool Monday = false;
    bool Tuesday = false;
    bool Wednesday = false;
    bool Thursday = false;
    bool Friday = false;
    bool Saturday = false;
    bool Sunday = false;
};

class TRSSChannelOpt
{
public:
    TLanguages Language = TLanguages::langEN;
    QString XLang;
    QString Copyright;
    QString ManagingEditor;
    QString WebMaster;
    QString Generator;
    QString Docs;
    QString Rating;
    TRFC822DateTime PubDate;
    TRFC822DateTime LastBuildDate;
    TOwnedList<TRSSChannelCategory> Categories;
    TRSSCloud Cloud;
    TRSSImage Image;
    TRSSTextInput TextInput;
    TRSSChannelSkipHours SkipHours{};
    TRSSChannelSkipDays SkipDays;

    // Minutes a channel may be cached; 0 or less is stored as 0.
    int TTL() const { return FTTL; }
    void SetTTL(int value) { FTTL = value > 0 ? value : 0; }

private:
    int FTTL = 60;
};

struct TRSSChannel
{
    TRSSChannelReq Required;
    TRSSChannelOpt Optional;
    TiTunesChannelExtra iTunes;
    QString AboutURL;
};
