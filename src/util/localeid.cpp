/*
 * Maps a Qt locale to the stored numeric language identifier through a fixed switch with 1033 as
 * the fallback. It also sorts identifiers into the groups that need their own handling.
 */
#include "util/localeid.h"

int LanguageIdOf(const QLocale& locale)
{
    const bool cyrillic = locale.script() == QLocale::CyrillicScript;
    switch (locale.language()) {
    case QLocale::Russian:
        return 1049;
    case QLocale::Ukrainian:
        return 1058;
    case QLocale::German:
        return 1031;
    case QLocale::Azerbaijani:
        // Latin-script Azerbaijani, Uzbek and Serbian fall back to 1033 like any unlisted
        // language.
        return cyrillic ? 2092 : 1033;
    case QLocale::Uzbek:
        return cyrillic ? 2115 : 1033;
    case QLocale::Serbian:
        return cyrillic ? 3098 : 1033;
    default:
        return 1033;
    }
}

int DefaultLanguageId()
{
    return LanguageIdOf(QLocale::system());
}

ELocaleGroup LocaleGroupOf(int languageId)
{
    switch (languageId) {
    // The Cyrillic Azeri, Uzbek and Serbian identifiers count as the Russian group.
    case 1049:
    case 2092:
    case 2115:
    case 3098:
        return ELocaleGroup::Russian;
    case 1058:
        return ELocaleGroup::Ukrainian;
    default:
        return ELocaleGroup::Other;
    }
}
