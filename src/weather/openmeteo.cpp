/*
 * Turns Open-Meteo JSON into the place list and into the XML answer document that
 * ReadWeatherAnswer reads back. ReadObject is the common first step: it limits the size, parses,
 * and turns the service's own error report into an EWeatherError. On the geocoding side places are
 * filtered and PickPlace chooses one by its stored display name. On the forecast side one current
 * group and one forecast group per day are written, with numbers rounded by WholeText and texts
 * translated.
 */
#include "weather/openmeteo.h"

#include "util/translate.h"
#include "weather/weatheranswer.h"
#include "weather/weathererror.h"
#include "weather/wmocodes.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

QJsonObject ReadObject(const QByteArray& json)
{
    // The size limit is the one shared with the XML answer and is checked before any parsing.
    if (json.size() > MaxWeatherAnswerBytes)
        throw EWeatherError(Translate(QStringLiteral("The weather service's answer is too large")));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw EWeatherError(Translate(QStringLiteral("The weather service's answer is not readable JSON")));
    const QJsonObject object = document.object();
    // Open-Meteo reports a failure as an object with "error": true; its reason is cut to 200
    // characters before it reaches the page.
    if (object.value(QStringLiteral("error")).toBool())
        throw EWeatherError(Translate(QStringLiteral("The weather service reported an error: %1"))
                                .arg(object.value(QStringLiteral("reason")).toString().left(200)));
    return object;
}

// Whole number text, ties to the even neighbour; values too large for a weather stay
// recognisably absurd (all their digits) so the answer check refuses them.
QString WholeText(const QJsonValue& value)
{
    if (!value.isDouble())
        return {};
    // nearbyint follows the default rounding mode, ties to even: 2.5 gives "2", 3.5 gives "4",
    // -0.4 gives "0". A non-number gives empty text.
    const double number = std::nearbyint(value.toDouble());
    // From 1e15 on, the qint64 conversion is bypassed and fixed notation keeps every digit, so
    // 1e20 becomes "100000000000000000000", which CheckRange cannot read as a 64-bit number.
    if (std::fabs(number) >= 1e15)
        return QString::number(number, 'f', 0);
    return QString::number(qint64(number) == 0 ? 0 : qint64(number));
}

QString CompassPoint(double degrees)
{
    static const char* const points[] = {UI_TEXT("N"), UI_TEXT("NE"), UI_TEXT("E"), UI_TEXT("SE"),
                                         UI_TEXT("S"), UI_TEXT("SW"), UI_TEXT("W"), UI_TEXT("NW")};
    // The double fmod maps any angle into 0..360, so -10 becomes 350. Each point covers 45 degrees
    // and lround rounds halves away from zero: 22.5 gives 1, "NE", and 350 gives 8, which % 8
    // folds back to "N".
    const double turn = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
    return Translate(QString::fromLatin1(points[int(std::lround(turn / 45.0)) % 8]));
}

QString WindText(const QJsonObject& current)
{
    const QString speed = WholeText(current.value(QStringLiteral("wind_speed_10m")));
    if (speed.isEmpty())
        return {};
    const QJsonValue direction = current.value(QStringLiteral("wind_direction_10m"));
    // A missing direction leaves the point empty while the speed is still shown.
    const QString point = direction.isDouble() ? CompassPoint(direction.toDouble()) : QString();
    return Translate(QStringLiteral("Wind: %1 at")).arg(point) + QLatin1Char(' ') + speed +
           QStringLiteral(" km/h");
}

QString HumidityText(const QJsonObject& current)
{
    const QString humidity = WholeText(current.value(QStringLiteral("relative_humidity_2m")));
    // The final "%" is not a placeholder and stays, so 57 gives "Humidity: 57%".
    return humidity.isEmpty() ? QString() : Translate(QStringLiteral("Humidity: %1%")).arg(humidity);
}

QString DayName(const QString& isoDate)
{
    const QDate date = QDate::fromString(isoDate, Qt::ISODate);
    // The C locale gives English short names such as "Mon", which then go through Translate.
    return date.isValid() ? Translate(QLocale::c().dayName(date.dayOfWeek(), QLocale::ShortFormat))
                          : QString();
}

TWmoCondition ConditionOf(const QJsonValue& code, bool daytime)
{
    // Anything that is not a JSON number reaches WmoCondition as -1.
    return WmoCondition(code.isDouble() ? code.toInt(-1) : -1, daytime);
}

void Element(QXmlStreamWriter& xml, const char* name, const QString& data)
{
    // Every value in the answer document has this shape: an element with no content and a single
    // "data" attribute.
    xml.writeStartElement(QLatin1String(name));
    xml.writeAttribute(QStringLiteral("data"), data);
    xml.writeEndElement();
}

} // namespace

QString TWeatherPlace::DisplayName() const
{
    // The name is always the first part. For Name "Berlin", Region "Berlin" and Country "Germany"
    // the result is "Berlin, Germany".
    QStringList parts{Name};
    if (!Region.isEmpty() && Region != Name)
        parts.append(Region);
    if (!Country.isEmpty())
        parts.append(Country);
    return parts.join(QStringLiteral(", "));
}

QList<TWeatherPlace> ReadGeocodingAnswer(const QByteArray& json)
{
    QList<TWeatherPlace> places;
    const QJsonArray results = ReadObject(json).value(QStringLiteral("results")).toArray();
    for (const QJsonValue& result : results) {
        const QJsonObject entry = result.toObject();
        TWeatherPlace place;
        // Each of the three texts is cut to 83 characters (MaxWeatherTextLength / 3).
        place.Name = entry.value(QStringLiteral("name")).toString().left(MaxWeatherTextLength / 3);
        place.Region = entry.value(QStringLiteral("admin1")).toString().left(MaxWeatherTextLength / 3);
        place.Country = entry.value(QStringLiteral("country")).toString().left(MaxWeatherTextLength / 3);
        const QJsonValue latitude = entry.value(QStringLiteral("latitude"));
        const QJsonValue longitude = entry.value(QStringLiteral("longitude"));
        // Coordinates are read before the check. A non-number reads as 0 but is then skipped by
        // the isDouble test.
        place.Latitude = latitude.toDouble();
        place.Longitude = longitude.toDouble();
        if (place.Name.trimmed().isEmpty() || !latitude.isDouble() || !longitude.isDouble() ||
            std::fabs(place.Latitude) > 90 || std::fabs(place.Longitude) > 180)
            continue;
        places.append(place);
    }
    return places;
}

QString GeocodingSearchName(const QString& storedName)
{
    // Without ", " the whole name is used, and "Berlin, Germany" searches for "Berlin".
    return storedName.section(QStringLiteral(", "), 0, 0).trimmed();
}

std::optional<TWeatherPlace> PickPlace(const QList<TWeatherPlace>& places, const QString& storedName)
{
    // An exact match of the display name wins over the service's order, so a stored place among
    // several with the same name is found again.
    for (const TWeatherPlace& place : places)
        if (place.DisplayName() == storedName)
            return place;
    if (places.isEmpty())
        return std::nullopt;
    return places.first();
}

QByteArray OpenMeteoAnswerDocument(const QByteArray& json, const QString& cityName)
{
    const QJsonObject answer = ReadObject(json);
    const QJsonObject current = answer.value(QStringLiteral("current")).toObject();
    // A missing or non-object "current" reads as empty and is refused. A missing "daily" only
    // leaves the forecast arrays empty.
    if (current.isEmpty())
        throw EWeatherError(
            Translate(QStringLiteral("The weather service's answer has no current conditions")));
    const QJsonObject daily = answer.value(QStringLiteral("daily")).toObject();
    const QJsonArray days = daily.value(QStringLiteral("time")).toArray();
    const QJsonArray codes = daily.value(QStringLiteral("weather_code")).toArray();
    const QJsonArray highs = daily.value(QStringLiteral("temperature_2m_max")).toArray();
    const QJsonArray lows = daily.value(QStringLiteral("temperature_2m_min")).toArray();

    QByteArray document;
    QXmlStreamWriter xml(&document);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("xml_api_reply"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    xml.writeStartElement(QStringLiteral("weather"));

    xml.writeStartElement(QStringLiteral("forecast_information"));
    Element(xml, "city", cityName);
    // With "SI" the reader takes the temperature from "temp_c", which is the element written
    // below.
    Element(xml, "unit_system", QStringLiteral("SI"));
    xml.writeEndElement();

    // A missing "is_day" counts as day.
    const bool daytime = current.value(QStringLiteral("is_day")).toInt(1) != 0;
    const TWmoCondition now = ConditionOf(current.value(QStringLiteral("weather_code")), daytime);
    xml.writeStartElement(QStringLiteral("current_conditions"));
    Element(xml, "condition", Translate(QString::fromLatin1(now.Text)));
    Element(xml, "temp_c", WholeText(current.value(QStringLiteral("temperature_2m"))));
    Element(xml, "humidity", HumidityText(current));
    Element(xml, "icon", QString::fromLatin1(now.Icon));
    Element(xml, "wind_condition", WindText(current));
    xml.writeEndElement();

    // The loop takes only as many days as the shortest array holds, so every at(i) below is in
    // range. Daily codes are always read as daytime.
    const qsizetype dayCount = std::min({days.size(), codes.size(), highs.size(), lows.size()});
    for (qsizetype i = 0; i < dayCount; ++i) {
        const TWmoCondition condition = ConditionOf(codes.at(i), true);
        xml.writeStartElement(QStringLiteral("forecast_conditions"));
        Element(xml, "day_of_week", DayName(days.at(i).toString()));
        Element(xml, "low", WholeText(lows.at(i)));
        Element(xml, "high", WholeText(highs.at(i)));
        Element(xml, "icon", QString::fromLatin1(condition.Icon));
        Element(xml, "condition", Translate(QString::fromLatin1(condition.Text)));
        xml.writeEndElement();
    }
    // This also closes the still open "weather" and "xml_api_reply" elements.
    xml.writeEndDocument();
    return document;
}
