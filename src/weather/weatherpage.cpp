/*
 * Renders the weather page as HTML. Each stored city with forecast days fills a copy of the
 * template by replacing placeholders, with the inserted texts HTML-escaped and notices placed
 * above the cities. RenderWeather gathers the cities, units and template from storage and the
 * resources folder. It passes them to BuildWeatherPage, which can also run on prepared input.
 */
#include "weather/weatherpage.h"

#include "util/daynumber.h"
#include "util/translate.h"
#include "weather/weatherlog.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

namespace {

QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString DateText(double updateDate)
{
    // Zero and a day number with no valid moment both give an empty date.
    if (updateDate == 0)
        return {};
    const QDateTime moment = DateTimeFromDayNumber(updateDate);
    if (!moment.isValid())
        return {};
    return Translate(QLocale::c().dayName(moment.date().dayOfWeek(), QLocale::LongFormat)) +
           moment.toString(QStringLiteral(", dd.MM.yyyy, hh:mm:ss"));
}

QString CityText(const TWeatherCityRow& city, const TWeatherPageInput& input, const QString& templateText)
{
    const TWeatherUnits& units = input.Units;
    auto temperature = [&](const QString& text) {
        return Escaped(FormatTemperature(text, city.UnitSystem, units.Degrees));
    };
    auto icon = [&](const QString& stored) {
        return Escaped(WeatherIconAddress(stored, input.ResourcesFolder));
    };

    QString text = templateText;
    text.replace(QStringLiteral("{id}"), QString::number(city.Id));
    text.replace(QStringLiteral("{city}"), Escaped(city.Name));
    text.replace(QStringLiteral("{LinkDelete}"), Escaped(Translate(QStringLiteral("Delete"))));
    // Without a chosen degree system the "{unit_system}" placeholder is left in the text.
    if (units.Degrees != EDegreesSystem::NotChosen)
        text.replace(QStringLiteral("{unit_system}"),
                     units.Degrees == EDegreesSystem::Fahrenheit ? QStringLiteral("F") : QStringLiteral("C"));
    text.replace(QStringLiteral("{date}"), Escaped(DateText(city.UpdateDate)));
    text.replace(QStringLiteral("{current_conditions}"), Escaped(city.Conditions));
    text.replace(QStringLiteral("{current_temp}"), temperature(city.Temperature));
    text.replace(QStringLiteral("{current_humidity}"), Escaped(city.Humidity));
    text.replace(QStringLiteral("{current_wind}"), Escaped(FormatWind(city.Wind, units.Wind)));
    text.replace(QStringLiteral("{current_icon}"), icon(city.Icon));
    // Days are numbered from 1 in the template, so the first forecast day fills the "{dow1_...}"
    // placeholders.
    for (qsizetype i = 0; i < city.Forecast.size(); ++i) {
        const TWeatherForecastRecord& day = city.Forecast.at(i);
        const QString prefix = QStringLiteral("{dow") + QString::number(i + 1);
        text.replace(prefix + QStringLiteral("_name}"), Escaped(day.DayOfWeek));
        text.replace(prefix + QStringLiteral("_conditions}"), Escaped(day.Conditions));
        text.replace(prefix + QStringLiteral("_low}"), temperature(day.Low));
        text.replace(prefix + QStringLiteral("_high}"), temperature(day.High));
        text.replace(prefix + QStringLiteral("_icon}"), icon(day.Icon));
    }
    // Days the answer did not have: empty rather than the placeholder's own text.
    static const QRegularExpression missingDay(
        QStringLiteral("\\{dow\\d+_(name|conditions|low|high|icon)\\}"));
    // Removes the placeholders of days past the answer's end, such as "{dow5_low}" when four days
    // were delivered.
    text.remove(missingDay);
    return text;
}

QByteArray ReadTemplate(const QString& path)
{
    QFile file(path);
    // A missing template is only logged. Its empty text makes every city render as nothing, so the
    // page shows the no-data message.
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcWeather) << "weather page template missing:" << path << file.errorString();
        return {};
    }
    return file.readAll();
}

} // namespace

QString WeatherIconAddress(const QString& icon, const QString& resourcesFolder)
{
    if (icon.isEmpty())
        return resourcesFolder + QStringLiteral("weather/unknown.png");
    // A value with "/", ":" or "\" is taken as an address in its own right and used unchanged. A
    // plain name such as "sun.png" becomes the resources folder followed by "weather/sun.png", so
    // the folder must end in a separator.
    if (icon.contains(QLatin1Char('/')) || icon.contains(QLatin1Char(':')) ||
        icon.contains(QLatin1Char('\\')))
        return icon;
    return resourcesFolder + QStringLiteral("weather/") + icon;
}

QString BuildWeatherPage(const TWeatherPageInput& input)
{
    QString notices;
    for (const QString& notice : input.Notices)
        notices += QStringLiteral("<p style=\"color: #ffd27f;\">") + Escaped(notice) + QStringLiteral("</p>");
    const QString templateText = QString::fromUtf8(input.Template);
    QString cities;
    // Cities without forecast days are left off the page.
    for (const TWeatherCityRow& city : input.Cities)
        if (!city.Forecast.isEmpty())
            cities += CityText(city, input, templateText);
    if (cities.isEmpty())
        cities = Escaped(Translate(QStringLiteral("No data avaiable or no cities configured")));
    return notices + cities;
}

TWeatherPage RenderWeather(TDataManager& db, const QString& resourcesFolder, const QStringList& notices)
{
    TWeatherPageInput input;
    input.Cities = ReadWeatherCities(db);
    input.Units = LoadWeatherUnits(db);
    // Units are resolved against the first city's unit system only. With no cities, the loaded
    // units are used as they are.
    if (!input.Cities.isEmpty())
        input.Units = ResolveWeatherUnits(db, input.Units, input.Cities.first().UnitSystem);
    input.Template = ReadTemplate(resourcesFolder + QStringLiteral("template_weather.html"));
    input.ResourcesFolder = resourcesFolder;
    input.Notices = notices;
    // The units are returned with the page, as resolved above.
    return {BuildWeatherPage(input), input.Units};
}

QString WeatherLoadingPage(const QString& resourcesFolder)
{
    // The folder is escaped too, since it lands inside an attribute.
    return QStringLiteral("<img src=\"") + Escaped(resourcesFolder) + QStringLiteral("loading.gif\"> ") +
           Escaped(Translate(QStringLiteral("Refreshing...")));
}
