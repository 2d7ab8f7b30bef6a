/*
 * Builds the request addresses of both weather protocols from base addresses. These default to the
 * public Open-Meteo services and can be replaced through environment variables. WeatherLanguage
 * picks the language code sent to the geocoding search.
 */
#include "weather/weatherendpoints.h"

#include "util/translate.h"
#include "util/weburls.h"

#include <QUrl>

namespace {

const char* const OpenMeteoForecast = "https://api.open-meteo.com";
const char* const OpenMeteoGeocoding = "https://geocoding-api.open-meteo.com";

QString BaseFrom(const char* variable, const char* fallback)
{
    QString base = qEnvironmentVariable(variable);
    if (base.isEmpty())
        base = QString::fromLatin1(fallback);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QString Coordinate(double value)
{
    // Uses a fixed four decimals whatever the locale, so 52.52 becomes "52.5200".
    return QString::number(value, 'f', 4);
}

} // namespace

QString TWeatherEndpoints::XmlAnswerUrl(const QString& cityName) const
{
    // Unlike the geocoding address, this one uses form encoding, where a space becomes "+".
    return ForecastBase + QStringLiteral("/ig/api?weather=") + UrlEncode(cityName.toUtf8());
}

QString TWeatherEndpoints::GeocodingUrl(const QString& cityName, const QString& language) const
{
    // QUrl::toPercentEncoding keeps letters, digits and "-._~" and encodes the rest, a space as
    // "%20". At most 10 places are asked for.
    return GeocodingBase + QStringLiteral("/v1/search?name=") +
           QString::fromLatin1(QUrl::toPercentEncoding(cityName)) + QStringLiteral("&count=10&language=") +
           QString::fromLatin1(QUrl::toPercentEncoding(language)) + QStringLiteral("&format=json");
}

QString TWeatherEndpoints::ForecastUrl(double latitude, double longitude) const
{
    return ForecastBase + QStringLiteral("/v1/forecast?latitude=") + Coordinate(latitude) +
           QStringLiteral("&longitude=") + Coordinate(longitude) +
           QStringLiteral("&current=temperature_2m,relative_humidity_2m,weather_code,wind_speed_10m,"
                          "wind_direction_10m,is_day&daily=weather_code,temperature_2m_max,temperature_2m_min"
                          "&temperature_unit=celsius&wind_speed_unit=kmh&timezone=auto&forecast_days=") +
           QString::number(ForecastDays);
}

TWeatherEndpoints WeatherEndpointsFromEnvironment()
{
    TWeatherEndpoints endpoints;
    endpoints.ForecastBase = BaseFrom("PLOXA_WEATHER_URL", OpenMeteoForecast);
    endpoints.GeocodingBase = BaseFrom("PLOXA_GEOCODING_URL", OpenMeteoGeocoding);
    // Any other value, or none, keeps the Open-Meteo protocol, and the comparison ignores case.
    if (qEnvironmentVariable("PLOXA_WEATHER_PROTOCOL").compare(QStringLiteral("xml"), Qt::CaseInsensitive) ==
        0)
        endpoints.Protocol = EWeatherProtocol::Xml;
    return endpoints;
}

QString WeatherLanguage()
{
    const QString code = TranslationLanguageCode();
    // Any other code, unknown ones included, gives "en".
    if (code == QStringLiteral("rus"))
        return QStringLiteral("ru");
    if (code == QStringLiteral("ukr"))
        return QStringLiteral("uk");
    return QStringLiteral("en");
}
