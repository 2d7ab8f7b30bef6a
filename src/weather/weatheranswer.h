#pragma once
// The weather answer document: every source delivers it, and it alone is stored.
//
//   <xml_api_reply><weather>
//     <forecast_information><city data="..."/><unit_system data="SI"/></forecast_information>
//     <current_conditions><condition data="..."/><humidity data="Humidity: 57%"/>
//       <wind_condition data="Wind: N at 15 km/h"/><temp_c data="13"/><icon data="..."/>
//     </current_conditions>
//     <forecast_conditions><day_of_week data="Mon"/><condition data="..."/><low data="8"/>
//       <high data="16"/><icon data="..."/></forecast_conditions>   (one per day)
//   </weather></xml_api_reply>
//
// Groups are found as grandchildren of the root, in document order; a missing element or
// attribute reads as empty text. The temperature element is "temp_f" once an earlier
// "forecast_information" said "US", else "temp_c". Any thread.
#include "storage/weatherstore.h"

#include <QByteArray>
#include <QString>

constexpr qint64 MaxWeatherAnswerBytes = 1024 * 1024;
constexpr int MaxWeatherTextLength = 250;
constexpr int MaxWeatherForecastDays = 16;

// Reads and checks an answer. Raises EWeatherError (translated message) when the bytes are not
// XML, exceed MaxWeatherAnswerBytes, or hold values no weather has: a temperature beyond
// -100..70 °C (-148..158 °F), a humidity outside 0..100 %, a wind above 1000, a text longer
// than MaxWeatherTextLength or more than MaxWeatherForecastDays days.
TWeatherAnswerRecord ReadWeatherAnswer(const QByteArray& document);

// The same for a downloaded file; a larger file is refused before it is read.
TWeatherAnswerRecord ReadWeatherAnswerFile(const QString& path);

// A downloaded answer's bytes; EWeatherError when it is unreadable or larger than
// MaxWeatherAnswerBytes.
QByteArray ReadWeatherFile(const QString& path);

// The first whole number in a text ("[-]?\d+"), as the page and the checks read values.
// False when there is none or it does not fit 64 bits (number is then left unchanged).
bool FirstWholeNumber(const QString& text, qint64& number);
