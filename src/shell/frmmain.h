#pragma once
// The main window: the composition root of the program. It creates the long-lived parts in
// their start-up order (INI file, database and translations, lookups, folders, download
// managers and loaders, item registry, catalogue import, category lists, hot keys, tray,
// timers, placement), owns them, and stops them in order at close. The work itself lives in
// the parts; the window wires widgets to them and carries out the commands.
//
// UI thread. Construction raises std::exception when the database cannot be opened or the
// folders cannot be made; the caller shows the message.
#include "shell/folderlayout.h"
#include "shell/pendingnotification.h"
#include "shell/workmode.h"

#include <QWidget>

#include <memory>

class QLabel;
class QToolBar;
class TBackgroundWorkers;
class TCaptionBar;
class TDataManager;
class TDescriptionPresenter;
class TDetailsLoader;
class TGlobalHotKeys;
class THtmlView;
class TIconImageCache;
class TIniFile;
class TLoaderBridge;
class TModeBar;
class TNavigator;
class TPageImages;
class TMprisService;
class TPlayerControl;
class TPlayerController;
class TPloxaCustomItem;
class TPloxaObjects;
class TShellActions;
class TShellTimers;
class TSingleInstance;
class TTrayController;
class TTranslationManager;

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
    void ShowItemInLists(TPloxaCustomItem* item);
    void RestoreAndBringToFront();
    void MinimizeApplication();
    // Set when the session ends: closing skips the confirmation.
    void SetSessionEnding(bool ending) { SessionEnding = ending; }

    TNavigator& Navigator() const { return *Nav; }
    TShellActions& Actions() const { return *Acts; }
    TDataManager& Data() const { return *Db; }
    TIniFile& IniFile() const { return *Ini; }
    const TFolderLayout& Folders() const { return Layout; }
    TBackgroundWorkers& Workers() const { return *Background; }
    TPlayerControl& Player() const { return *PlayerThread; }
    QString StatusText() const;

    // The commands that act on the selection; public so tests drive them like the buttons.
    void ActAddToFavoritesExecute();
    void ActDeleteFromFavoritesExecute();
    // Deletes the selected rows of the kind's list after the confirmation (ask returns the
    // answer; by default a Yes/No message box).
    void DeleteSelected(const QString& command);
    std::function<bool(const QString& question)> Ask;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateParts(const TMainWindowOptions& options);
    void BuildUi();
    void WireCommands();
    void ReadConfiguration();
    void ImportStationCatalogue();
    void RegisterHotKeys();
    void CreateTrayIcon();
    void StartTimers();
    void CreateDescriptionPages();
    void RestorePlacement();
    void UpdateCaption();
    void FirstShow();
    bool CloseQuery();
    void Shutdown();

    void OnDetailsLoaded(TDetailsLoader& loader, TPloxaCustomItem* item, int count);
    void OnItemSelected(TPloxaCustomItem* item);
    void OnItemActivated();
    void OnHotKey(int id);
    void OnSchedulerTick();
    void RenderDescription();
    void ApplyActions();
    void ToggleMaximized();

    void AddStation(bool radio);
    void EditStation(bool radio);
    void PlayItem(TPloxaCustomItem* item);
    void ReleaseItem(TPloxaCustomItem* item);
    // The player's wiring (player/frmmainplayer.cpp).
    void CreatePlayer();
    void StartPlayer();
    void RandomPlay();

    // Parts, in creation order.
    std::unique_ptr<TIniFile> Ini;
    TDataManager* Db = nullptr;
    TTranslationManager* Translations = nullptr;
    TFolderLayout Layout;
    std::unique_ptr<TIconImageCache> IconImageCache;
    std::unique_ptr<TBackgroundWorkers> Background;
    std::unique_ptr<TPloxaObjects> ItemRegistryOwner;
    std::unique_ptr<TLoaderBridge> Loaders;
    std::unique_ptr<TPlayerControl> PlayerThread;
    TPlayerController* PlayerCtl = nullptr; // the same object as PlayerThread
    TMprisService* Mpris = nullptr;
    TGlobalHotKeys* HotKeys = nullptr;
    TTrayController* TrayIcon = nullptr;
    TShellTimers* Timers = nullptr;
    TShellActions* Acts = nullptr;
    TNavigator* Nav = nullptr;
    TPendingNotification Notification;

    // Widgets.
    TCaptionBar* Caption = nullptr;
    TModeBar* Modes = nullptr;
    QToolBar* CommandBar = nullptr;
    THtmlView* DescriptionView = nullptr;
    std::unique_ptr<TPageImages> PageImages;
    TDescriptionPresenter* Description = nullptr;
    QWidget* WeatherView = nullptr;
    QLabel* LblStatusBar = nullptr;

    // Configuration read at start.
    bool CloseConfirmation = true;
    bool TrayNotification = true;
    int RssRefreshFrequency = 60;
    int Volume = -1;

    bool ShownOnce = false;
    bool SessionEnding = false;
    bool Closing = false;
    bool ActionsPending = false;
};
