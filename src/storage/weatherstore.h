#pragma once
// The weather tables: one ploxa_weather row per city and its ploxa_weather_forecast days.
// Texts are stored as the weather answer gave them; temperatures stay in the answer's unit
// system ("US": Fahrenheit, anything else: Celsius) whatever the column names say.
// Plain functions over the one database manager; any thread; errors raise EDatabaseError.
#include <QList>
#include <QString>

class TDataManager;

struct TWeatherForecastRecord
{
    QString DayOfWeek;
    QString Conditions;
    QString Low;
    QString High;
    QString Icon;
};

struct TWeatherCurrentRecord
{
    QString Conditions;
    QString Humidity;
    QString Wind;
    QString Temperature;
    QString Icon;
};

// One weather answer reduced to what is stored. Each part is written only when the answer
// had its group, so an answer without forecast days keeps the stored days.
struct TWeatherAnswerRecord
{
    bool HasInformation = false;
    QString City; // the service's form of the name; empty keeps the stored name
    QString UnitSystem;

    bool HasCurrent = false;
    TWeatherCurrentRecord Current;

    bool HasForecast = false;
    QList<TWeatherForecastRecord> Forecast;

    bool Found() const { return HasInformation || HasCurrent || HasForecast; }
};

// A stored city with its forecast days in row order.
struct TWeatherCityRow
{
    int Id = 0;
    QString Name;
    double UpdateDate = 0; // day number; 0 when never updated
    QString Conditions;
    QString Humidity;
    QString Wind;
    QString Temperature;
    QString Icon;
    QString UnitSystem;
    QList<TWeatherForecastRecord> Forecast;
};

// Writes the answer in one transaction, so a failure leaves the stored answer whole.
// cityId 0 adds the city under answer.City (or finds the stored city of that name); another
// id updates that city, unless it was deleted meanwhile: then nothing is written and 0 is
// returned. updateDate is written with the city information. Returns the city id.
int StoreWeatherAnswer(TDataManager& db, int cityId, const TWeatherAnswerRecord& answer, double updateDate);

// Removes the city and its forecast days.
void DeleteWeatherCity(TDataManager& db, int cityId);

// Ids and names of the stored cities, oldest first (the order of the refresh).
QList<TWeatherCityRow> ReadWeatherCityNames(TDataManager& db);

// Every stored city with its forecast days, newest first (the order of the page).
QList<TWeatherCityRow> ReadWeatherCities(TDataManager& db);
