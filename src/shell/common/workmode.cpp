#include "shell/common/workmode.h"

EWorkMode WorkModeFromInt(int value)
{
    if (value < 0 || value >= WorkModeCount)
        return EWorkMode::Radio;
    return EWorkMode(value);
}

ELibraryView StartLibraryView(int stored)
{
    return stored == int(ELibraryView::Playlists) ? ELibraryView::Playlists : ELibraryView::Tree;
}

QString WorkModeCaption(EWorkMode mode)
{
    switch (mode) {
    case EWorkMode::Radio:
        return QStringLiteral("Radio");
    case EWorkMode::Feeds:
        return QStringLiteral("RSS Feeds");
    case EWorkMode::TV:
        return QStringLiteral("Internet TV");
    case EWorkMode::Favorites:
        return QStringLiteral("Favorites");
    case EWorkMode::Library:
        return QStringLiteral("Media Library");
    case EWorkMode::Weather:
        return QStringLiteral("Weather");
    case EWorkMode::Books:
        return QStringLiteral("Books");
    }
    return QString();
}

bool HasCategoryFilter(EWorkMode mode)
{
    return mode != EWorkMode::Favorites && mode != EWorkMode::Weather;
}
