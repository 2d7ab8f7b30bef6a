#pragma once
// Value records handed to the catalogue write operations of TDataManager. Empty texts are
// stored as the empty text (never NULL); 0 means "none" for the lookup ids.
#include <QString>

#include <array>

// A radio station or TV channel row.
struct TStationRecord
{
    static constexpr int AltStreamCount = 9; // stream_url2 ... stream_url10

    QString Name;
    QString StreamUrl;
    QString Url; // the station's web page
    QString ImageUrl;
    QString Description;
    int LanguageId = 0;
    int CountryId = 0;
    int CategoryId = 0;
    std::array<QString, AltStreamCount> AltStreamUrls;
};

// The parameter numbers of a station's values in the station insert texts; the nine
// alternative stream urls follow FirstAltStreamUrl in order.
enum EStationParameter : int
{
    StationNameParameter = 1,
    StationStreamUrlParameter,
    StationUrlParameter,
    StationImageUrlParameter,
    StationDescriptionParameter,
    StationLanguageIdParameter,
    StationCountryIdParameter,
    StationCategoryIdParameter,
    StationFirstAltStreamUrlParameter
};

// A feed channel. For updates an empty text, and a refresh frequency of -1, leave the stored
// value unchanged.
struct TRssChannelRecord
{
    QString RssUrl;
    QString Name;
    QString NameOverride;
    QString Url;
    QString ImageUrl;
    QString Description;
    QString NotificationRule;
    int RefreshFrequency = -1;
    QString AuthLogin;
    QString AuthPassword;
};

// A feed article; the publication date is a day number (days since 1899-12-30).
struct TRssArticleRecord
{
    int ChannelId = 0;
    QString Title;
    QString Url;
    QString Description;
    QString Tags;
    QString AuthorName;
    QString AuthorEmail;
    double PubDate = 0;
    QString EnclosureUrl;
    QString EnclosureType;
    qint64 EnclosureSize = 0;
};

// Site texts for UpdateSite; empty texts leave the stored value unchanged.
struct TSiteRecord
{
    QString Name;
    QString Url;
    QString ChangeRules;
    QString MetaTitle;
    QString MetaKeywords;
    QString MetaDescription;
    bool MonitorChanges = false;
};
