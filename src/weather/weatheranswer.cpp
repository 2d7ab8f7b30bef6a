/*
 * Reads the stored weather answer document into a record and refuses values that no weather can
 * have. ReadWeatherAnswer parses through ReadXmlSafely and walks the groups under the root's child
 * elements with Data. It then hands the whole record to CheckValues, which throws EWeatherError at
 * the first bad field. ReadWeatherFile and ReadWeatherAnswerFile apply the same size limit to
 * files.
 */
#include "weather/weatheranswer.h"

#include "util/translate.h"
#include "util/xmlsafety.h"
#include "weather/weathererror.h"

#include <QFile>
#include <QRegularExpression>

#include <memory>

namespace {

using TXmlDocPtr = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

bool IsElement(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST name);
}

// The "data" attribute of the group's first child element of that name.
QString Data(const xmlNode* group, const char* element)
{
    // Only the first matching child counts, and a missing element gives empty text.
    for (const xmlNode* child = group->children; child; child = child->next)
        if (IsElement(child, element))
            return XmlAttributeText(child, "data");
    return {};
}

[[noreturn]] void Impossible(const char* what, const QString& value)
{
    // The offending value is cut to 40 characters for the message.
    throw EWeatherError(Translate(QStringLiteral("The weather service reported an impossible %1: %2"))
                            .arg(Translate(QString::fromLatin1(what)), value.left(40)));
}

void CheckLength(const QString& text)
{
    if (text.size() > MaxWeatherTextLength)
        throw EWeatherError(
            Translate(QStringLiteral("The weather service's answer holds a text of %1 characters"))
                .arg(text.size()));
}

void CheckRange(const char* what, const QString& text, qint64 low, qint64 high)
{
    static const QRegularExpression anyNumber(QStringLiteral("[-]?\\d+"));
    // A text with no number, such as an empty one, skips the range test and is only
    // length-checked. "Wind: N at 15 km/h" is tested as 15, and digits beyond 64 bits count as
    // impossible.
    if (anyNumber.match(text).hasMatch()) {
        qint64 number = 0;
        if (!FirstWholeNumber(text, number) || number < low || number > high)
            Impossible(what, text);
    }
    CheckLength(text);
}

void CheckTemperature(const QString& text, bool fahrenheit)
{
    // The Fahrenheit bounds are the Celsius ones converted: -100 °C is -148 °F and 70 °C is 158
    // °F.
    if (fahrenheit)
        CheckRange(UI_TEXT("temperature"), text, -148, 158);
    else
        CheckRange(UI_TEXT("temperature"), text, -100, 70);
}

void CheckValues(const TWeatherAnswerRecord& answer)
{
    CheckLength(answer.City);
    CheckLength(answer.UnitSystem);
    // Only the exact text "US" switches to Fahrenheit, the same test ReadWeatherAnswer uses to
    // choose temp_f.
    const bool fahrenheit = answer.UnitSystem == QStringLiteral("US");
    if (answer.HasCurrent) {
        const TWeatherCurrentRecord& current = answer.Current;
        CheckLength(current.Conditions);
        CheckLength(current.Icon);
        CheckRange(UI_TEXT("humidity"), current.Humidity, 0, 100);
        CheckRange(UI_TEXT("wind"), current.Wind, 0, 1000);
        CheckTemperature(current.Temperature, fahrenheit);
    }
    // The day count is checked before any day's values.
    if (answer.Forecast.size() > MaxWeatherForecastDays)
        throw EWeatherError(Translate(QStringLiteral("The weather service's answer has %1 forecast days"))
                                .arg(answer.Forecast.size()));
    for (const TWeatherForecastRecord& day : answer.Forecast) {
        CheckLength(day.DayOfWeek);
        CheckLength(day.Conditions);
        CheckLength(day.Icon);
        CheckTemperature(day.Low, fahrenheit);
        CheckTemperature(day.High, fahrenheit);
    }
}

QString TooLargeMessage()
{
    return Translate(QStringLiteral("The weather service's answer is too large"));
}

} // namespace

bool FirstWholeNumber(const QString& text, qint64& number)
{
    static const QRegularExpression wholeNumber(QStringLiteral("[-]?\\d+"));
    const QRegularExpressionMatch match = wholeNumber.match(text);
    // The leftmost match is taken: "12-5" gives 12, "a-b3" gives 3, and a lone "-" gives none.
    if (!match.hasMatch())
        return false;
    bool ok = false;
    const qint64 value = match.captured().toLongLong(&ok);
    if (ok)
        number = value;
    return ok;
}

TWeatherAnswerRecord ReadWeatherAnswer(const QByteArray& document)
{
    // The size is checked before parsing, so an oversized answer never reaches libxml2.
    if (document.size() > MaxWeatherAnswerBytes)
        throw EWeatherError(TooLargeMessage());
    // The unique_ptr frees the tree on every exit, including the throws from CheckValues.
    const TXmlDocPtr doc(ReadXmlSafely(document), &xmlFreeDoc);
    const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!root)
        throw EWeatherError(Translate(QStringLiteral("The weather service's answer is not readable XML")));

    TWeatherAnswerRecord answer;
    // Until a forecast_information group appears, current conditions are read from temp_c. Each
    // later forecast_information group replaces the unit for the groups after it.
    QString unit = QStringLiteral("SI");
    for (const xmlNode* section = root->children; section; section = section->next) {
        if (section->type != XML_ELEMENT_NODE)
            continue;
        for (const xmlNode* group = section->children; group; group = group->next) {
            if (IsElement(group, "forecast_information")) {
                answer.HasInformation = true;
                answer.City = Data(group, "city");
                answer.UnitSystem = Data(group, "unit_system");
                unit = answer.UnitSystem;
            } else if (IsElement(group, "current_conditions")) {
                answer.HasCurrent = true;
                // A repeated current_conditions group overwrites the earlier one, while each
                // forecast_conditions group adds a day.
                answer.Current = {
                    Data(group, "condition"), Data(group, "humidity"), Data(group, "wind_condition"),
                    Data(group, unit == QStringLiteral("US") ? "temp_f" : "temp_c"), Data(group, "icon")};
            } else if (IsElement(group, "forecast_conditions")) {
                answer.HasForecast = true;
                answer.Forecast.append({Data(group, "day_of_week"), Data(group, "condition"),
                                        Data(group, "low"), Data(group, "high"), Data(group, "icon")});
            }
        }
    }
    CheckValues(answer);
    return answer;
}

QByteArray ReadWeatherFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EWeatherError(
            Translate(QStringLiteral("Cannot read the weather answer: %1")).arg(file.errorString()));
    if (file.size() > MaxWeatherAnswerBytes)
        throw EWeatherError(TooLargeMessage());
    // At most one byte past the limit is read. A file that grew after the size check therefore
    // still comes back over the limit, and ReadWeatherAnswer refuses it.
    return file.read(MaxWeatherAnswerBytes + 1);
}

TWeatherAnswerRecord ReadWeatherAnswerFile(const QString& path)
{
    return ReadWeatherAnswer(ReadWeatherFile(path));
}
