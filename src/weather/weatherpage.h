#pragma once
// The weather page: one filled copy of the template file per stored city, newest city first.
//
// Template placeholders (each replaced everywhere): {id}, {city}, {LinkDelete},
// {unit_system} ("C" or "F"), {date}, {current_conditions}, {current_temp},
// {current_humidity}, {current_wind}, {current_icon}, and per forecast day n (from 1)
// {dow<n>_name}, {dow<n>_conditions}, {dow<n>_low}, {dow<n>_high}, {dow<n>_icon}.
// Stored texts are HTML-escaped; day placeholders beyond the stored days become empty; a
// city without forecast days is left out. The delete link is internal://delete_city(<id>).
#include "storage/weatherstore.h"
#include "weather/weatherunits.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct TWeatherPageInput
{
    QList<TWeatherCityRow> Cities; // newest first
    QByteArray Template;           // the template file's bytes (UTF-8)
    TWeatherUnits Units;
    QString ResourcesFolder; // with its trailing "/"; our condition icons are in weather/ below it
    QStringList Notices;     // problems of the last answers, shown above the cities
};

// The page's markup; with no city to show, the translated
// "No data avaiable or no cities configured" (after the notices).
QString BuildWeatherPage(const TWeatherPageInput& input);

struct TWeatherPage
{
    QString Html;
    TWeatherUnits Units; // the units the page shows: check the unit commands by them
};

// Reads the cities and <resourcesFolder>template_weather.html (a missing template gives
// empty city texts), lets units not chosen yet follow the newest city (storing them) and
// builds the page. UI thread (it is quick: a handful of rows and one small file).
TWeatherPage RenderWeather(TDataManager& db, const QString& resourcesFolder, const QStringList& notices = {});

// What the page shows while a refresh runs: the loading image and the translated
// "Refreshing...".
QString WeatherLoadingPage(const QString& resourcesFolder);

// Where the page finds an icon: our own icons are stored by file name and live in
// <resourcesFolder>weather/; any other address (the XML protocol's paths) is kept.
QString WeatherIconAddress(const QString& icon, const QString& resourcesFolder);
