#pragma once
// The work modes of the main window. The number is stored in the INI file ("LastSelectedMode")
// and carried by the mode buttons, so the values never change.
#include <QString>
#include <QtGlobal>

enum class EWorkMode : quint8
{
    Radio = 0,
    Feeds = 1,
    TV = 2,
    Favorites = 3,
    Library = 4,
    Weather = 5,
    Books = 6,
};

constexpr int WorkModeCount = 7;

// The library views of the Media Library mode ("media_folders_mode").
enum class ELibraryView : quint8
{
    Tree = 0,
    Artists = 1,
    Years = 2,
    Genres = 3,
    Playlists = 4,
};

// A stored number outside 0..6 gives the Radio mode.
EWorkMode WorkModeFromInt(int value);
// At start only the tree and the playlist views are restored; anything else is the tree.
ELibraryView StartLibraryView(int stored);
// The untranslated caption of the mode button ("Radio", "RSS Feeds", ...).
QString WorkModeCaption(EWorkMode mode);
// Modes whose category list has a name filter.
bool HasCategoryFilter(EWorkMode mode);
