#pragma once
// The user's default language as the numeric language identifiers the stored data uses
// (1049 Russian, 1058 Ukrainian, 1031 German, 2092 Cyrillic Azeri, 2115 Cyrillic Uzbek,
// 3098 Cyrillic Serbian, otherwise 1033 English).
#include <QLocale>

int LanguageIdOf(const QLocale& locale);
int DefaultLanguageId();

enum class ELocaleGroup
{
    Russian,
    Ukrainian,
    Other
};
ELocaleGroup LocaleGroupOf(int languageId);
