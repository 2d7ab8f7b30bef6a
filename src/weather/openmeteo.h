#pragma once
// Open-Meteo's JSON turned into what the weather panel keeps: places from the geocoding search,
// and the answer document (weatheranswer.h) from a forecast. Any thread.
#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// One place of a geocoding search.
struct TWeatherPlace
{
    QString Name;
    QString Region;  // first-level administrative area, may be empty
    QString Country; // may be empty
    double Latitude = 0;
    double Longitude = 0;

    // "Name, Region, Country" without empty parts and without a region equal to the name:
    // the name the city is stored under, telling apart places that share a name.
    QString DisplayName() const;
};
Q_DECLARE_METATYPE(TWeatherPlace)

// The places of a search answer in the service's order; entries without a name or with
// coordinates off the globe are left out; an answer without results gives none. Raises
// EWeatherError for JSON that is malformed, too large or an error report of the service.
QList<TWeatherPlace> ReadGeocodingAnswer(const QByteArray& json);

// What to search for to find a stored city again: its name before the first ", ".
QString GeocodingSearchName(const QString& storedName);

// The place stored under that name, else the first place; none for an empty list.
std::optional<TWeatherPlace> PickPlace(const QList<TWeatherPlace>& places, const QString& storedName);

// The answer document of a forecast answer for the city of that name: unit system "SI",
// temperatures rounded to whole degrees Celsius, humidity and wind in the texts
// "Humidity: 57%" and "Wind: NW at 15 km/h" (translated apart from the number and unit),
// conditions translated from the WMO codes, icons of our own set, translated short day names.
// Raises EWeatherError for JSON that is malformed, too large or lacks current conditions.
QByteArray OpenMeteoAnswerDocument(const QByteArray& json, const QString& cityName);
