/*
 * Serves canned geocoding, forecast and XML weather answers from a fixed table of places over one
 * loopback HTTP server. The constructor registers three GET handlers. Each looks the request up in
 * Places(), builds its body as compact JSON or as hand-joined XML, and passes it through Spoil,
 * which applies the current fault on the way out. The handlers read the atomic fault, day-count
 * and shift fields at each request, so a setter called by the test takes effect on the next
 * request. Rejected requests (unknown coordinates, unknown XML names) return before Spoil, so no
 * fault ever touches them.
 */
#include "support/weatherreferenceserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <httplib.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// One row of the canned table. Temperature and Humidity are the base values before Shift and the
// faults are applied. Code is sent as the current weather code and as the first day's code.
struct TPlace
{
    const char* Name;
    const char* Region;
    const char* Country;
    double Latitude;
    double Longitude;
    double Temperature; // Celsius
    int Humidity;
    int Code;
    double Wind; // km/h
    int WindDirection;
};

// A function-local static, so the table is built once on first use even when server threads reach
// it at the same time.
const std::vector<TPlace>& Places()
{
    static const std::vector<TPlace> places{
        {"Kyiv", "Kyiv City", "Ukraine", 50.4547, 30.5238, 13.4, 57, 3, 15.2, 300},
        {"Springfield", "Illinois", "United States", 39.8017, -89.6437, 21.5, 40, 0, 6.4, 180},
        {"Springfield", "Missouri", "United States", 37.2153, -93.2982, 24.5, 35, 95, 20.0, 90},
        {"New York", "New York", "United States", 40.7143, -74.006, 12.8, 70, 61, 6.4, 0},
        {"Moscow", "Moscow", "Russia", 55.7522, 37.6156, -3.5, 80, 73, 10.8, 45},
    };
    return places;
}

// Trims and lowercases a query value, so " KYIV " and "kyiv" match alike; a missing parameter
// gives an empty string, which matches no place.
QString Lower(const std::string& text)
{
    return QString::fromStdString(text).trimmed().toLower();
}

// Whole-name match against the lowercased table name, with "kiev" as the one alias accepted, and
// only for Kyiv; a partial name such as "spring" finds nothing.
bool Named(const TPlace& place, const QString& name)
{
    const QString own = QString::fromLatin1(place.Name).toLower();
    return name == own || (own == QStringLiteral("kyiv") && name == QStringLiteral("kiev"));
}

// Sends the body, spoilt as the fault says.
void Spoil(TWeatherReferenceServer::EFault fault, std::string& body, const char* type,
           httplib::Response& response)
{
    using EFault = TWeatherReferenceServer::EFault;
    // ServerError throws the built body and its type away entirely; the other faults change only
    // the body.
    switch (fault) {
    case EFault::ServerError:
        response.status = 500;
        response.set_content("Internal Server Error", "text/plain");
        return;
    case EFault::Malformed:
        // Integer halving, so a 101-byte body keeps 50 bytes and the document is left
        // unterminated.
        body.resize(body.size() / 2);
        break;
    case EFault::Huge:
        // Spaces after the closing brace or tag keep the document well formed while making it
        // about 2 MB larger.
        body.append(2 * 1024 * 1024, ' ');
        break;
    // AbsurdTemperature and NegativeHumidity arrive here with the body unchanged because the
    // callers have already written them into it; on the search route they have no effect at all.
    default:
        break;
    }
    response.set_content(body, type);
}

std::string Json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// The reply for an unknown name: a weather element holding only problem_cause, with no forecast
// groups.
std::string ProblemReply()
{
    return "<?xml version=\"1.0\"?><xml_api_reply version=\"1\"><weather module_id=\"0\" tab_id=\"0\">"
           "<problem_cause data=\"\"/></weather></xml_api_reply>";
}

// One self-closing element carrying the value in its data attribute; for example,
// Data("unit_system", "SI") gives <unit_system data="SI"/>. The value is inserted exactly as
// given.
std::string Data(const char* element, const std::string& value)
{
    return std::string("<") + element + " data=\"" + value + "\"/>";
}

} // namespace

TWeatherReferenceServer::TWeatherReferenceServer()
{
    Http = std::make_unique<TTestHttpServer>(TTestHttpServer::EScheme::Http, [this](httplib::Server& server) {
        server.Get("/v1/search", [this](const httplib::Request& request, httplib::Response& response) {
            const QString name = Lower(request.get_param_value("name"));
            QJsonArray results;
            // id counts table rows rather than matches and is incremented for every row, so each
            // place keeps its row number: the two Springfields come back as 2 and 3, and Moscow
            // would be 5.
            int id = 1;
            for (const TPlace& place : Places()) {
                if (Named(place, name))
                    results.append(QJsonObject{{"id", id},
                                               {"name", place.Name},
                                               {"admin1", place.Region},
                                               {"country", place.Country},
                                               {"latitude", place.Latitude},
                                               {"longitude", place.Longitude},
                                               {"timezone", "UTC"}});
                ++id;
            }
            // With no match, the answer keeps only generationtime_ms and has no "results" key at
            // all.
            QJsonObject answer{{"generationtime_ms", 0.4}};
            if (!results.isEmpty())
                answer.insert("results", results);
            std::string body = Json(answer);
            Spoil(SearchFault, body, "application/json", response);
        });

        server.Get("/v1/forecast", [this](const httplib::Request& request, httplib::Response& response) {
            // A missing coordinate becomes 999, which no table row lies near, so the request falls
            // through to the 400 answer.
            const double latitude =
                std::stod(request.get_param_value("latitude").empty() ? std::string("999")
                                                                      : request.get_param_value("latitude"));
            const double longitude = std::stod(request.get_param_value("longitude").empty()
                                                   ? std::string("999")
                                                   : request.get_param_value("longitude"));
            const TPlace* found = nullptr;
            // Matches within 0.001 degrees on both axes, so coordinates that were rounded after
            // the search still find their place.
            for (const TPlace& place : Places())
                if (std::fabs(place.Latitude - latitude) < 0.001 &&
                    std::fabs(place.Longitude - longitude) < 0.001)
                    found = &place;
            if (!found) {
                response.status = 400;
                response.set_content(Json({{"error", true}, {"reason", "No place at these coordinates"}}),
                                     "application/json");
                return;
            }
            // The fault is read once into a local, so one answer sees a single fault even if
            // SetFault runs in the meantime.
            const EFault fault = ForecastFault;
            // Shift moves the current and daily temperatures only; wind, humidity and codes stay
            // as in the table.
            double temperature = found->Temperature + Shift;
            int humidity = found->Humidity;
            if (fault == EFault::AbsurdTemperature)
                temperature = 10000;
            if (fault == EFault::NegativeHumidity)
                humidity = -5;
            QJsonArray days, codes, highs, lows;
            static const char* const dates[] = {"2026-03-02", "2026-03-03", "2026-03-04", "2026-03-05",
                                                "2026-03-06", "2026-03-07", "2026-03-08"};
            // The date table caps the days at 7; a zero or negative day count gives empty daily
            // arrays.
            for (int i = 0; i < Days && i < 7; ++i) {
                days.append(dates[i]);
                // Day 0 repeats the current code; later days get (i*30)%100, so days 1 to 4 carry
                // 30, 60, 90 and 20.
                codes.append(i == 0 ? found->Code : (i * 30) % 100);
                // Each day spans 8 degrees and climbs one degree a day. With Kyiv's 13.4 and no
                // shift, day 0 runs from 7.4 to 15.4 and day 1 from 8.4 to 16.4; an absurd
                // temperature carries into these values too.
                highs.append(temperature + 2 + i);
                lows.append(temperature - 6 + i);
            }
            const QJsonObject answer{
                {"latitude", found->Latitude},
                {"longitude", found->Longitude},
                {"current_units", QJsonObject{{"temperature_2m", "°C"}, {"wind_speed_10m", "km/h"}}},
                {"current", QJsonObject{{"time", "2026-03-02T12:00"},
                                        {"interval", 900},
                                        {"temperature_2m", temperature},
                                        {"relative_humidity_2m", humidity},
                                        {"weather_code", found->Code},
                                        {"wind_speed_10m", found->Wind},
                                        {"wind_direction_10m", found->WindDirection},
                                        {"is_day", 1}}},
                {"daily", QJsonObject{{"time", days},
                                      {"weather_code", codes},
                                      {"temperature_2m_max", highs},
                                      {"temperature_2m_min", lows}}},
            };
            std::string body = Json(answer);
            Spoil(fault, body, "application/json", response);
        });

        server.Get("/ig/api", [this](const httplib::Request& request, httplib::Response& response) {
            // The service's own form of a name ("Kyiv, Kyiv city") finds the city again.
            const QString name = Lower(request.get_param_value("weather")).section(QLatin1Char(','), 0, 0);
            // Read once, as on the forecast route; this route follows the forecast fault, not the
            // search fault.
            const EFault fault = ForecastFault;
            const bool us = name == QStringLiteral("new york");
            const bool moscow = name == QStringLiteral("moscow");
            // Any other name, Springfield included, gets the problem reply, which no fault spoils.
            if (!us && !moscow && name != QStringLiteral("kyiv") && name != QStringLiteral("kiev")) {
                response.set_content(ProblemReply(), "text/xml");
                return;
            }
            // The base temperature is in the reply's own units: 55 Fahrenheit for New York and 13
            // Celsius otherwise, and Shift is added in those units.
            int temperature = (us ? 55 : 13) + Shift;
            // Humidity is sent as a sentence rather than a number, so NegativeHumidity replaces
            // the whole text.
            std::string humidity = "Humidity: " + std::to_string(us ? 70 : 57) + "%";
            if (fault == EFault::AbsurdTemperature)
                temperature = 10000;
            if (fault == EFault::NegativeHumidity)
                humidity = "Humidity: -5%";
            std::string body = "<?xml version=\"1.0\"?><xml_api_reply version=\"1\"><weather module_id=\"0\" "
                               "tab_id=\"0\"><forecast_information>";
            body += Data("city", us ? "New York, NY" : moscow ? "Moscow, Moscow" : "Kyiv, Kyiv city");
            // Echoes the raw parameter, neither trimmed nor lowercased.
            body += Data("postal_code", request.get_param_value("weather"));
            body += Data("unit_system", us ? "US" : "SI");
            body += "</forecast_information><current_conditions>";
            body += Data("condition", us ? "Light rain" : "Cloudy");
            // The other scale uses truncating integer arithmetic: 13 C gives 13*9/5+32 = 23+32 =
            // 55 F, while 55 F gives (55-32)*5/9 = 115/9 = 12 C.
            body += Data("temp_f", std::to_string(us ? temperature : temperature * 9 / 5 + 32));
            body += Data("temp_c", std::to_string(us ? (temperature - 32) * 5 / 9 : temperature));
            body += Data("humidity", humidity);
            body += Data("icon", us ? "/ig/images/weather/rain.gif" : "/ig/images/weather/cloudy.gif");
            body += Data("wind_condition", us ? "Wind: N at 4 mph" : "Wind: NW at 15 km/h");
            body += "</current_conditions>";
            static const char* const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
            // The same day cap and temperature spread as the JSON route, in whole degrees; day
            // names always start at Mon.
            for (int i = 0; i < Days && i < 7; ++i) {
                body += "<forecast_conditions>";
                body += Data("day_of_week", names[i]);
                body += Data("low", std::to_string(temperature - 6 + i));
                body += Data("high", std::to_string(temperature + 2 + i));
                body += Data("icon", "/ig/images/weather/sunny.gif");
                body += Data("condition", "Sunny");
                body += "</forecast_conditions>";
            }
            body += "</weather></xml_api_reply>";
            Spoil(fault, body, "text/xml", response);
        });
    });
}
