#pragma once
// The main window: the composition root of the program. It creates the long-lived parts in
// their start-up order (INI file, database and translations, lookups, folders, download
// managers and loaders, item registry, player, catalogue import, category lists, hot keys,
// tray, timers, placement), builds the frame, composes the features (one controller per work
// mode, each owning its commands) and stops everything in order at close.
//
// UI thread. Construction raises std::exception when the database cannot be opened or the
// folders cannot be made; the caller shows the message.
#include "shell/common/folderlayout.h"
#include "shell/common/pendingnotification.h"
#include "shell/common/workmode.h"
#include "shell/frame/mainwidgets.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class TBackgroundWorkers;
class TDataManager;
class TDescriptionPresenter;
class TDetailsLoader;
class TFeedsController;
class THotKeyRouter;
class TIconImageCache;
class TIniFile;
class TItemDeleter;
class TLoaderBridge;
class TNavigator;
class TPageImages;
class TPlayerControl;
class TPlayerController;
class TPlayerFeature;
class TPloxaCustomItem;
class TPloxaObjects;
class TShellActions;
class TServiceFeature;
class TSettingsFeature;
class TSubscriptionsFeature;
class TShellFeature;
class TShellTimers;
class TSitesController;
class TLibraryController;
class TSingleInstance;
class TStationsController;
class TTrayController;
class TTranslationManager;
struct TOpenArgument;
struct TShellContext;

struct TMainWindowOptions
{
    bool ImportCatalogue = true; // tests may skip the shipped catalogue
    bool RegisterHotKeys = true;
    bool CreateTray = true;
};

class TFrmMain : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MinimumWidth = 864;
    static constexpr int MinimumHeight = 568;

    explicit TFrmMain(const TMainWindowOptions& options = {}, QWidget* parent = nullptr);
    ~TFrmMain() override;

    // Wires the messages of later program starts (come to front, copy-data codes).
    void AttachInstance(TSingleInstance& instance);

    // One-slot notification (any thread); shown by the scheduler within a second.
    void PostNotification(const QString& title, const QString& text, TPloxaCustomItem* tag);
    // Recomputes the visibility of every command (deferred, once per burst).
    void UpdateActions();
    void RestoreAndBringToFront();
    void MinimizeApplication();
    // Opens what the command line or a later start hands us (after the first showing).
    void OpenArguments(const QList<TOpenArgument>& arguments);
    // Set when the session ends: closing skips the confirmation.
    void SetSessionEnding(bool ending) { SessionEnding = ending; }

    TNavigator& Navigator() const { return *Nav; }
    TShellActions& Actions() const { return *Acts; }
    TDataManager& Data() const { return *Db; }
    TIniFile& IniFile() const { return *Ini; }
    const TFolderLayout& Folders() const { return Layout; }
    TBackgroundWorkers& Workers() const { return *Background; }
    TPlayerControl& Player() const;
    TServiceFeature& ServiceFeature() const { return *Service; }
    TSettingsFeature& SettingsFeature() const { return *Settings; }
    TSubscriptionsFeature& SubscriptionsFeature() const { return *Subscriptions; }
    QString StatusText() const;

    // The Yes/No questions of the window and its features (a message box by default; tests
    // answer them).
    std::function<bool(const QString& question)> Ask;
    // The messages the user must see (a warning box by default; tests read them).
    std::function<void(const QString& message)> ShowError;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateParts(const TMainWindowOptions& options);
    void CreateContext();
    void CreateFeatures();
    // The settings window stored new values: read them into the window and its features.
    void ApplySettings();
    void RestartProgram();
    void WireFrame();
    void BuildCategoryLists();
    void RegisterHotKeys();
    // Resumes the loaders, those of the mode on screen first.
    void StartLoaders(EWorkMode mode);
    void CreateTrayIcon();
    void StartTimers();
    void CreateDescriptionPages();
    void RestorePlacement();
    void UpdateCaption();
    void FirstShow();
    bool CloseQuery();
    void Shutdown();

    void OnDetailsLoaded(TDetailsLoader& loader, TPloxaCustomItem* item, int count);
    void OnItemActivated();
    void OnSchedulerTick();
    void ApplyActions();
    void ToggleMaximized();
    void ShowStatus(const QString& text);

    // Parts, in creation order.
    std::unique_ptr<TIniFile> Ini;
    TDataManager* Db = nullptr;
    TTranslationManager* Translations = nullptr;
    TFolderLayout Layout;
    std::unique_ptr<TIconImageCache> IconImageCache;
    std::unique_ptr<TBackgroundWorkers> Background;
    std::unique_ptr<TPloxaObjects> ItemRegistryOwner;
    std::unique_ptr<TLoaderBridge> Loaders;
    TShellActions* Acts = nullptr;
    TNavigator* Nav = nullptr;
    std::unique_ptr<TPlayerController> PlayerCtl;
    std::unique_ptr<TItemDeleter> Deleter;
    std::unique_ptr<TShellContext> Context;
    THotKeyRouter* HotKeys = nullptr;
    TTrayController* TrayIcon = nullptr;
    TShellTimers* Timers = nullptr;
    TPendingNotification Notification;

    // The features, in the order they register their commands.
    std::vector<TShellFeature*> Features;
    TStationsController* Stations = nullptr;
    TPlayerFeature* PlayerPart = nullptr;
    TServiceFeature* Service = nullptr;
    TSettingsFeature* Settings = nullptr;
    TSubscriptionsFeature* Subscriptions = nullptr;
    TFeedsController* FeedsPart = nullptr;
    TSitesController* SitesPart = nullptr;
    TLibraryController* LibraryPart = nullptr;

    TMainWidgets W;
    std::unique_ptr<TPageImages> PageImages;
    TDescriptionPresenter* Description = nullptr;

    // Configuration read at start.
    bool CloseConfirmation = true;
    bool TrayNotification = true;
    int RssRefreshFrequency = 60;

    bool ShownOnce = false;
    bool SessionEnding = false;
    bool Closing = false;
    bool ActionsPending = false;
};
