#pragma once
// The parts of the main window that every feature controller works with. The window builds
// one context after its parts and hands it to each feature by reference; it outlives them.
#include <QString>

#include <functional>

class QWidget;
class TBackgroundWorkers;
class TDataManager;
class TIniFile;
class TItemDeleter;
class TLoaderBridge;
class TNavigator;
class TPloxaCustomItem;
class TShellActions;
class TPlayerControl;
struct TFolderLayout;

struct TShellContext
{
    TDataManager& Db;
    TIniFile& Ini;
    const TFolderLayout& Folders;
    TBackgroundWorkers& Workers;
    TLoaderBridge& Loaders;
    TNavigator& Nav;
    TShellActions& Actions;
    TPlayerControl& Player;
    TItemDeleter& Deleter;
    // The parent of the features' windows and message boxes.
    QWidget& Window;

    // A Yes/No question to the user (tests answer it themselves).
    std::function<bool(const QString& question)> Ask;
    // A message the user must see (a message box in the window).
    std::function<void(const QString& message)> ShowError;
    std::function<void(const QString& text)> ShowStatus;
    // Recomputes the commands' states once the current handler is done.
    std::function<void()> UpdateActions;
    std::function<void(TPloxaCustomItem* item)> PlayItem;
    // The one-slot notification the scheduler shows (any thread).
    std::function<void(const QString& title, const QString& text, TPloxaCustomItem* tag)> PostNotification;
    // A usage report to the maker's service (sent only while the user allows it).
    std::function<void(const QString& name, const QString& value)> TrackUsage;
};
