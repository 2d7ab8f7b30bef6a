/*
 * Turns stored numbers into modes and library views, names the mode buttons and tells which modes
 * filter their categories.
 */
#include "shell/common/workmode.h"

#include "util/translate.h"

// For example, 4 gives Library, while 7 or −1 gives Radio.
EWorkMode WorkModeFromInt(int value)
{
    if (value < 0 || value >= WorkModeCount)
        return EWorkMode::Radio;
    return EWorkMode(value);
}

// For example, a stored 4 restores Playlists, and 1 (Artists) or 2 (Years) gives Tree.
ELibraryView StartLibraryView(int stored)
{
    return stored == int(ELibraryView::Playlists) ? ELibraryView::Playlists : ELibraryView::Tree;
}

// UI_TEXT marks the words for translation, but the text returned is untranslated. A value outside
// the enum gives an empty string.
QString WorkModeCaption(EWorkMode mode)
{
    switch (mode) {
    case EWorkMode::Radio:
        return QStringLiteral(UI_TEXT("Radio"));
    case EWorkMode::Feeds:
        return QStringLiteral(UI_TEXT("RSS Feeds"));
    case EWorkMode::TV:
        return QStringLiteral(UI_TEXT("Internet TV"));
    case EWorkMode::Favorites:
        return QStringLiteral(UI_TEXT("Favorites"));
    case EWorkMode::Library:
        return QStringLiteral(UI_TEXT("Media Library"));
    case EWorkMode::Weather:
        return QStringLiteral(UI_TEXT("Weather"));
    case EWorkMode::Books:
        return QStringLiteral(UI_TEXT("Books"));
    }
    return QString();
}

bool HasCategoryFilter(EWorkMode mode)
{
    return mode != EWorkMode::Favorites && mode != EWorkMode::Weather;
}
