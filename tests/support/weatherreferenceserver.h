#pragma once
// TWeatherReferenceServer: a loopback weather service for the weather tests and tools. One
// TTestHttpServer answers both protocols the weather panel speaks:
//
//   GET /v1/search?name=N&...       Open-Meteo geocoding: the places named N (case ignored;
//                                   "Kiev" finds Kyiv; "Springfield" two places; also
//                                   "New York" and "Moscow"); an unknown
//                                   name gives an answer without "results"
//   GET /v1/forecast?latitude=..&longitude=..&...
//                                   Open-Meteo forecast of the place at those coordinates
//                                   (Celsius, km/h, ForecastDays days); unknown coordinates
//                                   give 400 with {"error":true,"reason":...}
//   GET /ig/api?weather=N           the XML answer document: "Kyiv"/"Kiev" as
//                                   "Kyiv, Kyiv city" in "SI", "New York" as "New York, NY"
//                                   in "US", "Moscow" as "Moscow, Moscow"; an unknown name
//                                   gives a reply without groups
//
// SetFault spoils the forecast and XML answers (SetGeocodingFault the searches) until reset.
// Safe to change from the test thread while the server runs.
#include "support/testhttpserver.h"

#include <QString>
#include <atomic>
#include <memory>

class TWeatherReferenceServer
{
public:
    enum class EFault
    {
        None,
        ServerError,       // status 500
        Malformed,         // the body cut in half
        AbsurdTemperature, // 10000 degrees
        NegativeHumidity,  // -5 %
        Huge,              // a valid body padded to 2 MB
    };

    TWeatherReferenceServer();

    QString BaseUrl() const { return Http->BaseUrl(); }
    TTestHttpServer& Server() { return *Http; }

    void SetFault(EFault fault) { ForecastFault = fault; }
    void SetGeocodingFault(EFault fault) { SearchFault = fault; }
    void SetForecastDays(int days) { Days = days; }
    // Moves every temperature by delta degrees, so a later answer differs from an earlier one.
    void SetTemperatureShift(int delta) { Shift = delta; }

private:
    std::atomic<EFault> ForecastFault{EFault::None};
    std::atomic<EFault> SearchFault{EFault::None};
    std::atomic<int> Days{4};
    std::atomic<int> Shift{0};
    std::unique_ptr<TTestHttpServer> Http;
};
