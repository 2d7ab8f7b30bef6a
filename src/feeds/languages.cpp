/*
 * Maps language codes to TLanguages and back through one table whose positions are the
 * enumeration's values; langX stands for any code not in the table.
 */
#include "feeds/languages.h"

#include <iterator>

namespace {
// In the order of TLanguages.
const char* const LanguageCodes[] = {
    "af",    "sq",    "eu",    "be",    "bg",    "ca",    "zh-cn", "zh-tw", "hr",    "cs",    "da",
    "nl",    "nl-be", "nl-nl", "en",    "en-au", "en-bz", "en-ca", "en-ie", "en-jm", "en-nz", "en-ph",
    "en-za", "en-tt", "en-gb", "en-us", "en-zw", "et",    "fo",    "fi",    "fr",    "fr-be", "fr-ca",
    "fr-fr", "fr-lu", "fr-mc", "fr-ch", "gl",    "gd",    "de",    "de-at", "de-de", "de-li", "de-lu",
    "de-ch", "el",    "haw",   "hu",    "is",    "in",    "ga",    "it",    "it-it", "it-ch", "ja",
    "ko",    "mk",    "no",    "pl",    "pt",    "pt-br", "pt-pt", "ro",    "ro-mo", "ro-rp", "ru",
    "ru-mo", "ru-ru", "sr",    "sk",    "sl",    "es",    "es-ar", "es-bo", "es-cl", "es-co", "es-cr",
    "es-do", "es-ec", "es-sv", "es-gt", "es-hn", "es-mx", "es-ni", "es-pa", "es-py", "es-pe", "es-pr",
    "es-es", "es-uy", "es-ve", "sv",    "sv-fi", "sv-se", "tr",    "uk",
};
// Keeps table and enumeration in step: a language added to only one of them stops the build.
static_assert(std::size(LanguageCodes) == int(TLanguages::langX));
} // namespace

TLanguages LanguageFromText(const QString& code)
{
    // Linear, case-sensitive comparison: "en-us" matches, but "en-US" gives langX.
    for (int i = 0; i < int(std::size(LanguageCodes)); ++i)
        if (code == QLatin1String(LanguageCodes[i]))
            return TLanguages(i);
    return TLanguages::langX;
}

QString LanguageText(TLanguages language)
{
    const int index = int(language);
    // langX and any value outside the table give an empty string instead of indexing past it.
    if (index < 0 || index >= int(std::size(LanguageCodes)))
        return QString();
    return QString::fromLatin1(LanguageCodes[index]);
}
