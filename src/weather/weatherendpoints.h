#pragma once
// Where the weather comes from, in one place.
//
// Two protocols produce the same answer document (see weatheranswer.h):
//  - Open-Meteo (the default, no key): a geocoding search turns a typed name into places, the
//    forecast of a place's coordinates is turned into the answer document;
//  - the XML protocol: "/ig/api?weather=<name>" answers with the document itself.
// Environment overrides: PLOXA_WEATHER_URL (forecast API base), PLOXA_GEOCODING_URL
// (geocoding API base) and PLOXA_WEATHER_PROTOCOL ("xml" selects the XML protocol).
#include <QString>

enum class EWeatherProtocol
{
    OpenMeteo,
    Xml,
};

struct TWeatherEndpoints
{
    EWeatherProtocol Protocol = EWeatherProtocol::OpenMeteo;
    QString ForecastBase;  // scheme, host and optional port, without a trailing "/"
    QString GeocodingBase; // the same, for the geocoding search (Open-Meteo only)

    static constexpr int ForecastDays = 4;

    // "<ForecastBase>/ig/api?weather=" + UrlEncode of the name's UTF-8 bytes.
    QString XmlAnswerUrl(const QString& cityName) const;
    // Open-Meteo's place search; language is a two-letter code for the names it returns.
    QString GeocodingUrl(const QString& cityName, const QString& language) const;
    // Open-Meteo's current conditions and daily forecast, in Celsius and km/h.
    QString ForecastUrl(double latitude, double longitude) const;
};

// The public services, unless the environment names others.
TWeatherEndpoints WeatherEndpointsFromEnvironment();

// The two-letter language of the interface language ("rus" gives "ru", "ukr" "uk"), "en"
// for the built-in English.
QString WeatherLanguage();
