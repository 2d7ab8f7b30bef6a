// libFuzzer target: the weather service's answers. The bytes are read as a stored answer
// document, as a place search answer and as a forecast answer; each may be refused with
// EWeatherError. An accepted forecast answer becomes the document that is stored, which is
// read back as the service does (values no weather has are refused there).
#include "common/fuzzinput.h"
#include "weather/openmeteo.h"
#include "weather/weatheranswer.h"
#include "weather/weathererror.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        (void)ReadWeatherAnswer(input);
    } catch (const EWeatherError&) {
    }
    try {
        const QList<TWeatherPlace> places = ReadGeocodingAnswer(input);
        (void)PickPlace(places, QStringLiteral("Kyiv, Ukraine"));
    } catch (const EWeatherError&) {
    }
    QByteArray document;
    try {
        document = OpenMeteoAnswerDocument(input, QStringLiteral("Kyiv, Ukraine"));
    } catch (const EWeatherError&) {
        return 0;
    }
    try {
        (void)ReadWeatherAnswer(document);
    } catch (const EWeatherError&) {
    }
    return 0;
}
