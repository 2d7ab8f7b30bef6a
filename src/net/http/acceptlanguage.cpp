/*
 * Chooses the Accept-Language value. A loaded interface language wins, reduced to the primary
 * subtag of its BCP 47 name. Otherwise StreamAcceptLanguage maps the language identifier, and an
 * empty result means no header is sent.
 */
#include "net/http/acceptlanguage.h"

#include "util/localeid.h"
#include "util/translate.h"

#include <QLocale>

QString DownloadAcceptLanguage(int languageId, const QString& interfaceLanguage)
{
    if (!interfaceLanguage.isEmpty()) {
        const QLocale::Language language = QLocale::codeToLanguage(interfaceLanguage, QLocale::ISO639Part2);
        // An unknown code yields AnyLanguage, and C is not a real language, so both fall back to
        // the identifier.
        if (language != QLocale::AnyLanguage && language != QLocale::C)
            return QLocale(language).bcp47Name().section(QLatin1Char('-'), 0, 0);
    }
    return StreamAcceptLanguage(languageId);
}

QString CurrentDownloadAcceptLanguage()
{
    return DownloadAcceptLanguage(DefaultLanguageId(), TranslationLanguageCode());
}

QString StreamAcceptLanguage(int languageId)
{
    if (languageId == 1031)
        return QStringLiteral("de");
    switch (LocaleGroupOf(languageId)) {
    case ELocaleGroup::Russian:
        return QStringLiteral("ru");
    case ELocaleGroup::Ukrainian:
        return QStringLiteral("uk");
    case ELocaleGroup::Other:
        break;
    }
    return QString();
}
