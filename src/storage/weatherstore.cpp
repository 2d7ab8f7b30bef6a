// Reads and writes of the weather tables.
#include "storage/weatherstore.h"

#include "storage/datamanager.h"

#include <QtGlobal>

namespace {

// Rolls the transaction back unless it was committed, whatever ends the scope.
class TTransaction
{
public:
    // The transaction starts in the constructor, so every statement between construction and
    // Commit shares it.
    explicit TTransaction(TDataManager& db) : Db(db) { Db.BeginTransaction(); }
    // Rolls back on every exit that did not reach Commit, including an exception from a statement;
    // a failing rollback is only logged, since throwing from a destructor while another exception
    // unwinds would end the program.
    ~TTransaction()
    {
        if (Committed)
            return;
        try {
            Db.Rollback();
        } catch (const std::exception& error) {
            qWarning("weather tables: rollback failed: %s", error.what());
        }
    }
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;
    // Committed is set only after Db.Commit returns, so a commit that raises still leaves the
    // rollback to the destructor.
    void Commit()
    {
        Db.Commit();
        Committed = true;
    }

private:
    TDataManager& Db;
    bool Committed = false;
};

// Writes only the groups the answer carries; the caller's transaction makes the three groups land
// together or not at all.
void WriteAnswer(TDataManager& db, int cityId, const TWeatherAnswerRecord& answer, double updateDate)
{
    if (answer.HasInformation) {
        // An empty City updates the date and unit system but keeps the stored name.
        if (answer.City.isEmpty())
            db.Exec(QStringLiteral(
                        "UPDATE ploxa_weather   SET update_date = ?     , unit_system = ? WHERE id = ?"),
                    {updateDate, answer.UnitSystem, cityId});
        else
            db.Exec(QStringLiteral("UPDATE ploxa_weather   SET name = ?     , update_date = ?     , "
                                   "unit_system = ? WHERE id = ?"),
                    {answer.City, updateDate, answer.UnitSystem, cityId});
    }
    if (answer.HasCurrent) {
        const TWeatherCurrentRecord& current = answer.Current;
        db.Exec(
            QStringLiteral("UPDATE ploxa_weather   SET conditions = ?     , humidity = ?     , wind = ?     "
                           ", temp_c = ?     , icon = ? WHERE id = ?"),
            {current.Conditions, current.Humidity, current.Wind, current.Temperature, current.Icon, cityId});
    }
    if (answer.HasForecast) {
        // The forecast is replaced, not merged: the old days go first, so an answer with
        // HasForecast and no days leaves the city with none.
        db.Exec(QStringLiteral("DELETE FROM ploxa_weather_forecast WHERE weather_id = ?"), {cityId});
        for (const TWeatherForecastRecord& day : answer.Forecast)
            db.Exec(QStringLiteral("INSERT INTO ploxa_weather_forecast (weather_id, day_of_week, conditions, "
                                   "temp_low_c, temp_high_c, icon)    VALUES (?, ?, ?, ?, ?, ?)"),
                    {cityId, day.DayOfWeek, day.Conditions, day.Low, day.High, day.Icon});
    }
}

QList<TWeatherForecastRecord> ReadForecast(TDataManager& db, int cityId)
{
    QList<TWeatherForecastRecord> days;
    TRowSet rows = db.OpenQuery(
        QStringLiteral("SELECT * FROM ploxa_weather_forecast WHERE weather_id = ? ORDER BY id"), {cityId});
    for (; !rows.Eof(); rows.Next())
        days.append({rows.FieldStr("day_of_week"), rows.FieldStr("conditions"), rows.FieldStr("temp_low_c"),
                     rows.FieldStr("temp_high_c"), rows.FieldStr("icon")});
    return days;
}

} // namespace

int StoreWeatherAnswer(TDataManager& db, int cityId, const TWeatherAnswerRecord& answer, double updateDate)
{
    TTransaction transaction(db);
    // Zero means a new answer: the city is looked up or added by its answer name inside the same
    // transaction.
    if (cityId == 0)
        cityId = db.GetOrAddWeatherCity(answer.City);
    else if (db.ScalarInt(QStringLiteral("SELECT id FROM ploxa_weather WHERE id = ?"), {cityId}) != cityId)
        cityId = 0; // deleted while its answer was on the way: no orphan forecast rows
    if (cityId != 0)
        WriteAnswer(db, cityId, answer, updateDate);
    // The commit also runs when nothing was written, and then 0 is returned.
    transaction.Commit();
    return cityId;
}

void DeleteWeatherCity(TDataManager& db, int cityId)
{
    TTransaction transaction(db);
    // Forecast days go before their city, both in one transaction, so no day outlives its city.
    db.Exec(QStringLiteral("DELETE FROM ploxa_weather_forecast WHERE weather_id = ?"), {cityId});
    db.Exec(QStringLiteral("DELETE FROM ploxa_weather WHERE id = ?"), {cityId});
    transaction.Commit();
}

QList<TWeatherCityRow> ReadWeatherCityNames(TDataManager& db)
{
    QList<TWeatherCityRow> cities;
    // Ascending id lists the oldest cities first.
    TRowSet rows = db.OpenQuery(QStringLiteral("SELECT id, name FROM ploxa_weather ORDER BY id"));
    for (; !rows.Eof(); rows.Next()) {
        TWeatherCityRow city;
        city.Id = rows.FieldInt("id");
        city.Name = rows.FieldStr("name");
        cities.append(city);
    }
    return cities;
}

QList<TWeatherCityRow> ReadWeatherCities(TDataManager& db)
{
    QList<TWeatherCityRow> cities;
    {
        TRowSet rows = db.OpenQuery(QStringLiteral("SELECT * FROM ploxa_weather ORDER BY id DESC"));
        for (; !rows.Eof(); rows.Next()) {
            TWeatherCityRow city;
            city.Id = rows.FieldInt("id");
            city.Name = rows.FieldStr("name");
            city.UpdateDate = rows.FieldFloat("update_date");
            city.Conditions = rows.FieldStr("conditions");
            city.Humidity = rows.FieldStr("humidity");
            city.Wind = rows.FieldStr("wind");
            city.Temperature = rows.FieldStr("temp_c");
            city.Icon = rows.FieldStr("icon");
            city.UnitSystem = rows.FieldStr("unit_system");
            cities.append(city);
        }
    }
    // One forecast query per city, each run after all the cities are read.
    for (TWeatherCityRow& city : cities)
        city.Forecast = ReadForecast(db, city.Id);
    return cities;
}
