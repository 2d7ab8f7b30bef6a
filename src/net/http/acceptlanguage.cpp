#include "net/http/acceptlanguage.h"

#include "util/localeid.h"

QString DownloadAcceptLanguage(int languageId, const QString& interfaceLanguage)
{
    if (languageId == 1031)
        return QStringLiteral("de");
    switch (LocaleGroupOf(languageId)) {
    case ELocaleGroup::Russian:
        return interfaceLanguage == QLatin1String("ukr") ? QStringLiteral("uk") : QStringLiteral("ru");
    case ELocaleGroup::Ukrainian:
        return interfaceLanguage == QLatin1String("rus") ? QStringLiteral("ru") : QStringLiteral("uk");
    case ELocaleGroup::Other:
        break;
    }
    return QString();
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
