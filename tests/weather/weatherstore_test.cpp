// The weather tables on a real ploxa.db: an answer is stored whole or not at all.
#include "storage/datamanager.h"
#include "storage/weatherstore.h"
#include "support/temphome.h"

#include <gtest/gtest.h>

namespace {

// Builds a complete answer with current conditions and `days` identical forecast days. With days
// at 0 it sets HasForecast false and leaves Forecast empty, which is how the partial case below
// asks the store to keep the days already stored.
TWeatherAnswerRecord Answer(const QString& city, const QString& temperature, int days)
{
    TWeatherAnswerRecord answer;
    answer.HasInformation = true;
    answer.City = city;
    answer.UnitSystem = QStringLiteral("SI");
    answer.HasCurrent = true;
    answer.Current = {QStringLiteral("Cloudy"), QStringLiteral("Humidity: 57%"),
                      QStringLiteral("Wind: N at 4 mph"), temperature, QStringLiteral("overcast.png")};
    answer.HasForecast = days > 0;
    for (int i = 0; i < days; ++i)
        answer.Forecast.append({QStringLiteral("Mon"), QStringLiteral("Rain"), QStringLiteral("1"),
                                QStringLiteral("5"), QStringLiteral("showers.png")});
    return answer;
}

class WeatherStoreTest : public ::testing::Test
{
protected:
    // Runs a query that yields one integer, such as a row count, against the test database.
    int Count(const char* sql) { return Db.ScalarInt(QString::fromLatin1(sql)); }
    // Scans every row that ReadWeatherCities returns for the id. When no row matches it returns a
    // default-constructed row, so a missing city shows up as empty fields rather than an error.
    TWeatherCityRow City(int id)
    {
        for (const TWeatherCityRow& city : ReadWeatherCities(Db))
            if (city.Id == id)
                return city;
        return {};
    }

    // Home is declared before Db on purpose: members are initialised in declaration order, and
    // Db's initialiser reads Home.Path().
    TempHome Home;
    TDataManager Db{nullptr, Home.Path(), 1033};
};

} // namespace

TEST_F(WeatherStoreTest, AddFindsTheStoredCityAndRefreshUpdatesIt)
{
    // The count is taken first so that the check below does not depend on how many rows a freshly
    // created database already holds.
    const int cities = Count("SELECT COUNT(*) FROM ploxa_weather");
    const int id = StoreWeatherAnswer(Db, 0, Answer("Kyiv, Ukraine", "13", 4), 46000.5);
    // Storing with id 0 under the same city name returns the first id instead of adding a row. The
    // count check below confirms exactly one row was added.
    EXPECT_EQ(StoreWeatherAnswer(Db, 0, Answer("Kyiv, Ukraine", "15", 3), 46000.6), id);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ploxa_weather"), cities + 1);
    TWeatherCityRow city = City(id);
    EXPECT_EQ(city.Temperature, QStringLiteral("15"));
    EXPECT_EQ(city.Forecast.size(), 3) << "the new days replace the old";
    EXPECT_DOUBLE_EQ(city.UpdateDate, 46000.6);

    // An answer without days keeps the stored days; one without a city name keeps the name.
    TWeatherAnswerRecord partial = Answer(QString(), "16", 0);
    // Passing the known id with an empty name and no days updates only the temperature and the
    // date. The name and the three stored days stay as they were.
    EXPECT_EQ(StoreWeatherAnswer(Db, id, partial, 46000.7), id);
    city = City(id);
    EXPECT_EQ(city.Name, QStringLiteral("Kyiv, Ukraine"));
    EXPECT_EQ(city.Temperature, QStringLiteral("16"));
    EXPECT_EQ(city.Forecast.size(), 3);
}

TEST_F(WeatherStoreTest, DeletedCityGetsNoOrphanDays)
{
    const int id = StoreWeatherAnswer(Db, 0, Answer("Kyiv", "13", 4), 46000.5);
    DeleteWeatherCity(Db, id);
    // Storing into an id whose city was deleted returns 0. The two counts below show that neither
    // the city row nor its forecast days were written.
    EXPECT_EQ(StoreWeatherAnswer(Db, id, Answer("Kyiv", "14", 4), 46000.6), 0);
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM ploxa_weather_forecast WHERE weather_id = ?", {id}), 0);
    EXPECT_EQ(Db.ScalarInt("SELECT COUNT(*) FROM ploxa_weather WHERE id = ?", {id}), 0);
}

TEST_F(WeatherStoreTest, FailedWriteLeavesThePreviousAnswer)
{
    const int id = StoreWeatherAnswer(Db, 0, Answer("Kyiv", "13", 4), 46000.5);
    // A forecast table that refuses one row: the whole answer must roll back.
    Db.Exec("CREATE TRIGGER refuse_cold BEFORE INSERT ON ploxa_weather_forecast WHEN NEW.temp_low_c = '-99' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    TWeatherAnswerRecord answer = Answer("Kyiv", "20", 4);
    answer.Forecast[2].Low = QStringLiteral("-99");
    EXPECT_THROW(StoreWeatherAnswer(Db, id, answer, 46001), std::exception);
    const TWeatherCityRow city = City(id);
    // The old temperature and all four old days must still be present, so neither the city update
    // nor the replacement of the days survived the abort.
    EXPECT_EQ(city.Temperature, QStringLiteral("13"));
    EXPECT_EQ(city.Forecast.size(), 4);
    // The failed store must not leave a transaction open on the connection.
    EXPECT_FALSE(Db.InTransaction());
}
