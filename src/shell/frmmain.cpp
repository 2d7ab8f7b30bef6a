/*
 * Assembles the main window. It reads settings, starts the background loaders and the item
 * registry, and builds the widgets, actions and navigator. It then creates the features, which
 * share one TShellContext, and wires the caption, mode bar, tray, hot keys and timers to them. The
 * order of construction matters because later parts take references to earlier ones. Details
 * arriving from the loaders are passed on to the navigator, the description timer and every
 * feature. Shutdown runs once, guarded by Closing, whether it comes from closing the window or
 * from the destructor.
 */
#include "shell/frmmain.h"

#include "items/favorites.h"
#include "items/ploxafavoritecategory.h"
#include "items/ploxaobjects.h"
#include "platform/singleinstance.h"
#include "shell/books/bookscontroller.h"
#include "shell/common/backgroundworkers.h"
#include "shell/common/commandcontext.h"
#include "shell/common/iconimagecache.h"
#include "shell/common/inifile.h"
#include "shell/common/itemdeleter.h"
#include "shell/common/loaderbridge.h"
#include "shell/common/openrouting.h"
#include "shell/common/shellactions.h"
#include "shell/common/shellcontext.h"
#include "shell/common/shellicons.h"
#include "shell/common/shelltimers.h"
#include "shell/common/timerschedule.h"
#include "shell/description/descriptionpresenter.h"
#include "shell/description/htmlview.h"
#include "shell/description/pageimages.h"
#include "shell/favorites/favoritescontroller.h"
#include "shell/feeds/feedscontroller.h"
#include "shell/frame/captionbar.h"
#include "shell/frame/hotkeyrouter.h"
#include "shell/frame/modebar.h"
#include "shell/frame/traycontroller.h"
#include "shell/frame/windowplacement.h"
#include "shell/library/librarycontroller.h"
#include "shell/lists/categorylists.h"
#include "shell/lists/itemlistmodel.h"
#include "shell/player/playercontroller.h"
#include "shell/player/playerfeature.h"
#include "shell/recording/recordingfeature.h"
#include "shell/service/servicefeature.h"
#include "shell/settings/settingsfeature.h"
#include "shell/sites/sitescontroller.h"
#include "shell/stations/stationcatalogue.h"
#include "shell/stations/stationscontroller.h"
#include "shell/subscriptions/subscriptionsfeature.h"
#include "shell/tv/tvfeature.h"
#include "shell/weather/weathercontroller.h"
#include "storage/datamanager.h"
#include "storage/translationmanager.h"
#include "util/folders.h"
#include "util/localeid.h"
#include "util/translate.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTimer>

#include <QToolBar>
#include <QUrl>
#include <algorithm>

namespace {
const QString AppTitle = QStringLiteral("Ploxa");

bool IsOn(int value)
{
    return value != 0;
}
} // namespace

// The window is frameless; its caption bar and the resizer built in BuildMainWidgets do the work
// of the system frame.
TFrmMain::TFrmMain(const TMainWindowOptions& options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmMain"));
    // The title never changes: other processes find the running program by it.
    setWindowTitle(TSingleInstance::InstanceTitle());
    setWindowIcon(TShellIcons::AppIcon());
    setMinimumSize(MinimumWidth, MinimumHeight);
    // Ask and ShowError are set before CreateParts because the deleter and the description
    // environment call them.
    Ask = [this](const QString& question) {
        return QMessageBox::question(this, AppTitle, question, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
    ShowError = [this](const QString& message) { QMessageBox::warning(this, AppTitle, message); };
    CreateParts(options);
}

TFrmMain::~TFrmMain()
{
    // If closeEvent has already shut the window down, Shutdown returns at once.
    Shutdown();
    // The worker threads end first (a loader may still finish a load), then the items go,
    // then the database with the window's children.
    Background.reset();
    Nav->CategoryModel()->Clear();
    Nav->ItemModel()->Clear();
    ItemRegistryOwner.reset();
    Loaders.reset();
}

void TFrmMain::CreateParts(const TMainWindowOptions& options)
{
    Ini = std::make_unique<TIniFile>(HomeFolder() + QStringLiteral("ploxa.ini"));
    Db = new TDataManager(this);
    Translations = new TTranslationManager(this);
    Translations->InstallAsTranslator();
    // The language is loaded from the database before any widget is built, because each text is
    // translated when it is set.
    Translations->LoadLanguage(Db->GetConfigStr(QStringLiteral("ui_language")));
    Db->LoadLookups();
    Layout = ComputeFolderLayout(*Db);
    CloseConfirmation = IsOn(Db->GetConfigInt(QStringLiteral("close_confirmation")));
    TrayNotification = IsOn(Db->GetConfigInt(QStringLiteral("tray_notification")));
    RssRefreshFrequency = Db->GetConfigInt(QStringLiteral("rss_refresh_frequency"), 60);
    // The temp folder is emptied before the background workers, which receive that folder, are
    // created.
    DeleteFilesIn(Layout.TempFolder);
    IconImageCache = std::make_unique<TIconImageCache>();
    Background = std::make_unique<TBackgroundWorkers>(Layout.TempFolder);
    Loaders = std::make_unique<TLoaderBridge>([this](TDetailsLoader& loader, TPloxaCustomItem* item,
                                                     int count) { OnDetailsLoaded(loader, item, count); });
    // Each of the five loaders reports through the bridge, and the bridge calls OnDetailsLoaded.
    for (TDetailsLoader* loader :
         {Background->FeedLoader.get(), Background->RadioLoader.get(), Background->TVLoader.get(),
          Background->LibraryLoader.get(), Background->BookLoader.get()})
        Loaders->Attach(*loader);
    ItemRegistryOwner = std::make_unique<TPloxaObjects>(*Db);
    ItemRegistryOwner->SetMediaFolder(Layout.MediaFolder);
    ItemRegistryOwner->SetCacheFolder(Layout.CacheFolder);

    // Every text is translated where it is set; the window is not translated again.
    W = BuildMainWidgets(*this);
    Acts = new TShellActions(this);
    for (ECommand command : TShellActions::BarCommands())
        W.CommandBar->addAction((*Acts)[command]);
    Nav = new TNavigator(*ItemRegistryOwner, *Db, *Ini, *IconImageCache, W.Lists, this);
    // A change to the recent list always re-renders the categories. It re-renders the items only
    // while the Recent category is selected.
    ItemRegistryOwner->OnRecentChanged = [this](TPloxaCustomItem*) {
        Nav->RequestRenderCategories();
        if (TPloxaCustomItem* category = Nav->SelectedCategory();
            category && category->Id == RecentCategoryId)
            Nav->RequestRenderItems(TimerInterval::RenderItems);
    };
    PlayerCtl = std::make_unique<TPlayerController>(*Db, *Ini, QApplication::applicationDisplayName());
    Nav->CurrentItem = [this] { return PlayerCtl->CurrentItem(); };
    // With a large home the shown category is loaded first, not after the whole list before it.
    connect(Nav, &TNavigator::CategoryWaitedFor, this,
            [this](TPloxaCustomItem* category) { Loaders->LoadFirst(category); });

    if (options.ImportCatalogue)
        ImportStationCatalogues(*Db, this);
    BuildCategoryLists();
    if (options.RegisterHotKeys)
        RegisterHotKeys();
    if (options.CreateTray)
        CreateTrayIcon();
    // The timers are created before CreateFeatures, which hands them to features, but they start
    // only in StartTimers.
    Timers = new TShellTimers(this);
    CreateContext();
    CreateFeatures();
    WireFrame();
    StartTimers();
    RestorePlacement();
    UpdateCaption();
}

void TFrmMain::BuildCategoryLists()
{
    // The category builder receives the five loaders, and every enqueue goes through the loader
    // bridge.
    TCategoryQueues queues;
    queues.Radio = Background->RadioLoader.get();
    queues.TV = Background->TVLoader.get();
    queues.Feed = Background->FeedLoader.get();
    queues.Library = Background->LibraryLoader.get();
    queues.Book = Background->BookLoader.get();
    queues.Enqueue = [this](TDetailsLoader& loader, TPloxaCustomItem* item, int mode) {
        Loaders->Enqueue(loader, item, mode);
    };
    ::BuildCategoryLists(*Db, queues);
}

void TFrmMain::CreateContext()
{
    // The deleter comes first because the context holds a reference to it and shares its Ask and
    // ShowError.
    Deleter = std::make_unique<TItemDeleter>(*Db, *Nav, *Loaders, *Background, *PlayerCtl, Notification);
    Deleter->Ask = [this](const QString& question) { return Ask(question); };
    Deleter->ShowError = [this](const QString& message) { ShowError(message); };
    Deleter->ReleaseFromFeatures = [this](TPloxaCustomItem* item) {
        for (TShellFeature* feature : Features)
            feature->ReleaseItem(item);
    };
    // Service is still null here because it is created in CreateFeatures; the usage callback
    // therefore checks it before each call.
    Context.reset(new TShellContext{
        *Db,
        *Ini,
        Layout,
        *Background,
        *Loaders,
        *Nav,
        *Acts,
        *PlayerCtl,
        *Deleter,
        *this,
        Deleter->Ask,
        Deleter->ShowError,
        [this](const QString& text) { ShowStatus(text); },
        [this] { UpdateActions(); },
        [this](TPloxaCustomItem* item) { PlayerPart->PlayItem(item); },
        [this](const QString& title, const QString& text, TPloxaCustomItem* tag) {
            PostNotification(title, text, tag);
        },
        [this](const QString& name, const QString& value) {
            if (Service)
                Service->TrackUsage(name, value);
        },
    });
}

void TFrmMain::CreateFeatures()
{
    // TrayIcon is null when the options asked for no tray.
    const TPlayerFeature::TWindowParts playerParts{*Timers, TrayIcon, W.BodyLayout, W.StatusBar,
                                                   [this] { RestoreAndBringToFront(); }};
    PlayerPart = new TPlayerFeature(*Context, *PlayerCtl, playerParts, this);
    auto* tv = new TTvFeature(
        *Context, *PlayerCtl, [this](TPloxaMediaItem* item) { return PlayerPart->PlayOpenedAsRadio(item); },
        this);
    Stations = new TStationsController(*Context, this);
    Service = new TServiceFeature(*Context, *Timers, *PlayerCtl, this);
    TSettingsFeature::TWindowHooks settingsHooks;
    settingsHooks.Languages = [this] { return Translations->AvailableLanguages(); };
    settingsHooks.Applied = [this] { ApplySettings(); };
    // The answer is false when no hot-key router was created.
    settingsHooks.HotKeysEverywhere = [this] { return HotKeys && HotKeys->Everywhere(); };
    settingsHooks.Restart = [this] { RestartProgram(); };
    Settings = new TSettingsFeature(*Context, *W.Caption, std::move(settingsHooks), this);
    Subscriptions = new TSubscriptionsFeature(*Context, *W.Caption, this);
    FeedsPart = new TFeedsController(*Context, this);
    auto* library = new TLibraryController(
        *Context, *Timers->StartupTimer, [this] { RestoreAndBringToFront(); }, this);
    library->RequestDescription = [this] { Timers->TimerRenderItemDescription->start(); };
    LibraryPart = library;
    SitesPart = new TSitesController(*Context, this);
    // Every later loop over the features (commands, settings, first show, loaded details, release
    // of items, shutdown) follows this order.
    Features = {PlayerPart,
                tv,
                Service,
                Settings,
                Subscriptions,
                Stations,
                new TFavoritesController(*Context, this),
                FeedsPart,
                new TBooksController(*Context, this),
                SitesPart,
                library,
                new TWeatherController(*Context, *Timers->TimerWeather, *W.WeatherView, this),
                new TRecordingFeature(*Context, *library, this)};
    // The cross-feature callbacks are set only after all features exist.
    Subscriptions->ChannelsAdded = [this](const QList<int>& ids) { FeedsPart->ChannelsStored(ids); };
    FeedsPart->BringToFront = [this] { RestoreAndBringToFront(); };
    FeedsPart->RenderDescription = [this] { Description->RenderDescription(); };
    // Each feature registers its commands first; then the window sets its own handlers for restore
    // and exit and makes them visible.
    for (TShellFeature* feature : Features)
        feature->RegisterCommands(*Acts);
    Acts->SetHandler(ECommand::ActRestoreSmall, [this] { RestoreAndBringToFront(); });
    Acts->SetHandler(ECommand::ActExit, [this] { close(); });
    Acts->SetVisible(ECommand::ActRestoreSmall, true);
    Acts->SetVisible(ECommand::ActExit, true);
}

void TFrmMain::WireFrame()
{
    connect(W.Caption, &TCaptionBar::CloseClicked, this, &QWidget::close);
    connect(W.Caption, &TCaptionBar::MinimizeClicked, this, &TFrmMain::MinimizeApplication);
    connect(W.Caption, &TCaptionBar::MaximizeToggled, this, &TFrmMain::ToggleMaximized);
    // The language ids in this list open the site's root page; any other language opens the "/en/"
    // page.
    connect(W.Caption, &TCaptionBar::HomeClicked, this, [] {
        const int language = DefaultLanguageId();
        const bool local =
            language == 1049 || language == 1058 || language == 2092 || language == 2115 || language == 3098;
        QDesktopServices::openUrl(
            QUrl(local ? QStringLiteral("https://ploxa.org/") : QStringLiteral("https://ploxa.org/en/")));
    });
    connect(W.Modes, &TModeBar::ModeClicked, this, [this](EWorkMode mode) { Nav->ChangeWorkMode(mode, -1); });
    connect(Nav, &TNavigator::ActionsChanged, this, &TFrmMain::UpdateActions);
    connect(Nav, &TNavigator::ItemSelected, this, [this] { Timers->TimerRenderItemDescription->start(); });
    connect(Nav, &TNavigator::ItemActivated, this, &TFrmMain::OnItemActivated);
}

void TFrmMain::RegisterHotKeys()
{
    // The ampersand mnemonic markers are stripped, so the action's text reads plainly as a
    // shortcut description.
    const auto caption = [this](ECommand command) {
        return (*Acts)[command]->text().remove(QLatin1Char('&'));
    };
    // Each key works with Ctrl+Alt. The restore key acts only while its action is enabled. The
    // bookmark key brings the window to the front before triggering, and only while the bookmark
    // action is visible.
    QList<THotKey> keys = {
        {Qt::Key_P, caption(ECommand::ActPlayPause),
         [this] { Acts->TriggerIfAvailable(ECommand::ActPlayPause); }},
        {Qt::Key_J, caption(ECommand::ActRestoreSmall),
         [this] {
             if ((*Acts)[ECommand::ActRestoreSmall]->isEnabled())
                 RestoreAndBringToFront();
         }},
        {Qt::Key_Right, caption(ECommand::ActPlayNext),
         [this] { Acts->TriggerIfAvailable(ECommand::ActPlayNext); }},
        {Qt::Key_Left, caption(ECommand::ActPlayPrior),
         [this] { Acts->TriggerIfAvailable(ECommand::ActPlayPrior); }},
        {Qt::Key_M, Translate(QStringLiteral("Minimize")), [this] { MinimizeApplication(); }},
        {Qt::Key_B, caption(ECommand::ActAddBookmarkMedia),
         [this] {
             if ((*Acts)[ECommand::ActAddBookmarkMedia]->isVisible()) {
                 RestoreAndBringToFront();
                 (*Acts)[ECommand::ActAddBookmarkMedia]->trigger();
             }
         }},
    };
    HotKeys = new THotKeyRouter(*this, std::move(keys));
}

void TFrmMain::CreateTrayIcon()
{
    TrayIcon = new TTrayController(*Acts, this);
    // The source reads the global ItemRegistry. It returns null when there is no registry or no
    // favourite Radio category, and the tray then lists no stations.
    TrayIcon->FavoriteSource = [] {
        TPloxaCustomItem* radio =
            ItemRegistry ? ItemRegistry->FavoriteCategoryList.FindById(FavoriteCategory::Radio) : nullptr;
        return radio ? &radio->Children : nullptr;
    };
    TrayIcon->CurrentItem = [this] { return PlayerCtl->CurrentItem(); };
    connect(TrayIcon, &TTrayController::RestoreRequested, this, &TFrmMain::RestoreAndBringToFront);
    connect(TrayIcon, &TTrayController::ExitRequested, this, &QWidget::close);
    // The station is looked up by id when the entry is clicked; if it is no longer in the list,
    // nothing plays.
    connect(TrayIcon, &TTrayController::StationChosen, this, [this](int id) {
        if (TPloxaCustomItem* station = ItemRegistry->RadioStationList.FindById(id))
            PlayerPart->PlayItem(station);
    });
}

void TFrmMain::StartTimers()
{
    connect(Timers->StartupTimer, &QTimer::timeout, this, [this] { Background->ResumeDeferred(); });
    connect(Timers->SchedulerTimer, &QTimer::timeout, this, &TFrmMain::OnSchedulerTick);
    connect(Timers->TimerRenderItemDescription, &QTimer::timeout, this,
            [this] { Description->RenderDescription(); });
    // Each refresh re-arms its own timer: RSS with the period derived from RssRefreshFrequency,
    // sites with the fixed SitesPeriod.
    connect(Timers->RSSRefreshTimer, &QTimer::timeout, this, [this] {
        FeedsPart->RefreshAllChannels();
        TShellTimers::Rearm(Timers->RSSRefreshTimer, FeedRefreshPeriod(RssRefreshFrequency));
    });
    connect(Timers->TimerSitesRefresh, &QTimer::timeout, this, [this] {
        SitesPart->RefreshAllSites();
        TShellTimers::Rearm(Timers->TimerSitesRefresh, TimerInterval::SitesPeriod);
    });
    // The description pages must exist before StartAll, because the render timer's handler calls
    // Description.
    CreateDescriptionPages();
    Timers->StartAll();
}

void TFrmMain::CreateDescriptionPages()
{
    PageImages = std::make_unique<TPageImages>(*Background->PageImageDownloadManager, Layout.CacheFolder);
    // The weather page's remote icons (the XML protocol's) come the same way.
    PageImages->Serve(*W.WeatherView);
    TDescriptionPresenter::TEnvironment env;
    env.Db = Db;
    env.ResourcesFolder = Layout.ResourcesFolder;
    env.CacheFolder = Layout.CacheFolder;
    env.RenderTimer = Timers->TimerRenderItemDescription;
    env.RefreshTick = Timers->Timer;
    // In weather mode there is no selected item to describe, so the presenter gets null.
    env.SelectedItem = [this] {
        return Nav->WorkMode() == EWorkMode::Weather ? nullptr : Nav->SelectedItem();
    };
    env.WorkMode = [this] { return Nav->WorkMode(); };
    env.FilterText = [this] { return Nav->ItemFilterText(); };
    env.Ask = [this](const QString& question) { return Ask(question); };
    env.ShowStatus = [this](const QString& text) { ShowStatus(text); };
    env.CurrentItem = [this] { return PlayerCtl->CurrentItem(); };
    env.PlayItem = [this](TPloxaCustomItem* item) { PlayerPart->PlayItem(item); };
    env.MovePlayingTo = [this](qint64 position) { PlayerCtl->SeekTo(position); };
    env.RepaintItems = [this] { Nav->RepaintItems(); };
    env.RenderCategories = [this] { Nav->RequestRenderCategories(); };
    env.StartMediaSearches = [this](TPloxaCustomItem* item) { LibraryPart->StartMediaSearches(item); };
    Description = new TDescriptionPresenter(*W.DescriptionView, *PageImages, std::move(env), this);
    // Keys typed into the description view edit the item filter, and Space asks the navigator to
    // mark items as read.
    connect(W.DescriptionView, &THtmlView::TypedText, Nav, &TNavigator::TypeIntoItemFilter);
    connect(W.DescriptionView, &THtmlView::BackspacePressed, Nav, &TNavigator::RemoveLastItemFilterCharacter);
    connect(W.DescriptionView, &THtmlView::SpacePressed, Nav, [this] { Nav->RequestMarkRead(false); });
}

// Settings are reread from the database. If computing the folder layout throws, the error is shown
// and the previous Layout stays.
void TFrmMain::ApplySettings()
{
    CloseConfirmation = IsOn(Db->GetConfigInt(QStringLiteral("close_confirmation")));
    TrayNotification = IsOn(Db->GetConfigInt(QStringLiteral("tray_notification")));
    RssRefreshFrequency = Db->GetConfigInt(QStringLiteral("rss_refresh_frequency"), 60);
    try {
        Layout = ComputeFolderLayout(*Db);
    } catch (const std::runtime_error& error) {
        Context->ShowError(QString::fromUtf8(error.what()));
    }
    Nav->SetListFonts(Db->GetConfigStr(QStringLiteral("categories_font_name"), QStringLiteral("Tahoma")),
                      Db->GetConfigStr(QStringLiteral("items_font_name"), QStringLiteral("Tahoma")));
    Description->SetFonts(
        Db->GetConfigStr(QStringLiteral("desc_title_font_name"), QStringLiteral("Times New Roman")),
        Db->GetConfigStr(QStringLiteral("desc_body_font_name"), QStringLiteral("Arial")));
    for (TShellFeature* feature : Features)
        feature->SettingsChanged();
    Nav->RepaintItems();
    Description->RenderDescription();
}

void TFrmMain::RestartProgram()
{
    // The new start waits until this one has exited ("/wait"), so it becomes the only one.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {QStringLiteral("/wait")});
    // SessionEnding makes CloseQuery skip the close confirmation.
    SessionEnding = true;
    close();
}

void TFrmMain::RestorePlacement()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->virtualGeometry() : QRect(0, 0, 1920, 1080);
    const QRect workArea = screen ? screen->availableGeometry() : desktop;
    // Without a primary screen, a 1920x1080 desktop is assumed, and it also serves as the work
    // area.
    setGeometry(PlacementToUse(ReadPlacement(*Ini), desktop, workArea, minimumSize()));
}

void TFrmMain::UpdateCaption()
{
    // The version is compiled in from the project's version.
    const QString version = QStringLiteral(PLOXA_VERSION);
    if (version.isEmpty()) {
        W.Caption->SetCaption(AppTitle);
        return;
    }
    // The "%s" markers are filled in order, first with AppTitle and then with the version. A
    // translation that has only one marker drops the version.
    QString caption = Translate(QStringLiteral("%s - Build %s"));
    for (const QString& value : {AppTitle, version}) {
        const int at = int(caption.indexOf(QStringLiteral("%s")));
        if (at >= 0)
            caption.replace(at, 2, value);
    }
    W.Caption->SetCaption(caption);
}

void TFrmMain::AttachInstance(TSingleInstance& instance)
{
    connect(&instance, &TSingleInstance::ActivateRequested, this, &TFrmMain::RestoreAndBringToFront);
    // A message from another instance is decoded into open arguments and routed to the features.
    connect(&instance, &TSingleInstance::CopyDataReceived, this,
            [this](quint32 code, const QByteArray& message) {
                OpenArguments(OpenArgumentsOfMessage(code, message));
            });
}

void TFrmMain::OpenArguments(const QList<TOpenArgument>& arguments)
{
    RouteOpenArguments(arguments, Features, [this](const QString& text) { ShowStatus(text); });
}

void TFrmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // FirstShow runs only on the first show; later shows, such as restoring from the tray, skip
    // it.
    if (!ShownOnce)
        FirstShow();
}

void TFrmMain::FirstShow()
{
    ShownOnce = true;
    Nav->SetListFonts(Db->GetConfigStr(QStringLiteral("categories_font_name"), QStringLiteral("Tahoma")),
                      Db->GetConfigStr(QStringLiteral("items_font_name"), QStringLiteral("Tahoma")));
    Nav->FillStationFilters(Db->GetConfigInt(QStringLiteral("radio_country")),
                            Db->GetConfigInt(QStringLiteral("radio_language")));
    // The mode and category come from the ini file's General section; a missing value reads as 0.
    const EWorkMode mode =
        WorkModeFromInt(Ini->ReadInteger(QStringLiteral("General"), QStringLiteral("LastSelectedMode"), 0));
    Nav->State().SetLibraryView(StartLibraryView(Db->GetConfigInt(QStringLiteral("media_folders_mode"), 0)));
    Nav->State().Restore(
        mode, Ini->ReadInteger(QStringLiteral("General"), QStringLiteral("LastSelectedCategory"), 0));
    Nav->ChangeWorkMode(mode, Nav->State().LastCategoryId());
    // The loaders start after ChangeWorkMode, so the mode on screen is the one whose loaders
    // resume first.
    StartLoaders(mode);
    for (TShellFeature* feature : Features)
        feature->FirstShow();
}

void TFrmMain::StartLoaders(EWorkMode mode)
{
    // Only the loaders of the start mode resume now. If they already cover every loader, there is
    // nothing left to wait for.
    const std::vector<TDetailsLoader*> first = Background->LoadersOfMode(mode);
    Background->ResumeAtFirstShow(first);
    if (Background->AllLoadersResumed())
        return;
    // The other modes load once the lists on screen are filled, as soon as the user opens
    // another mode, or after two seconds at most.
    auto* wait = new QTimer(this);
    wait->setInterval(10);
    // The timer polls every 10 ms, and 200 ticks make about 2 seconds. The lambda keeps its own
    // tick count and its own copy of the first loaders.
    connect(wait, &QTimer::timeout, this, [this, wait, first, ticks = 0]() mutable {
        const bool drained = std::all_of(first.begin(), first.end(), [](const TDetailsLoader* loader) {
            return loader->QueueCount() == 0;
        });
        if (drained || ++ticks >= 200) {
            Background->ResumeAllLoaders();
            wait->stop();
            wait->deleteLater();
        }
    });
    // The timer is the connection's context, so switching modes resumes all loaders only until the
    // timer is deleted.
    connect(Nav, &TNavigator::ModeSwitched, wait, [this] { Background->ResumeAllLoaders(); });
    wait->start();
}

bool TFrmMain::CloseQuery()
{
    if (SessionEnding || !CloseConfirmation)
        return true;
    return Ask(Translate(QStringLiteral("Are you sure you want to close application?")));
}

void TFrmMain::closeEvent(QCloseEvent* event)
{
    // When Closing is already set, the shutdown has run, so the event is accepted without asking
    // again.
    if (Closing || CloseQuery()) {
        Shutdown();
        event->accept();
        QApplication::quit();
        return;
    }
    event->ignore();
}

// Shutdown stops the timers, saves the placement while the window is visible and hides it. It then
// shuts the features down, releases the hot keys, stops the workers and flushes the ini file.
void TFrmMain::Shutdown()
{
    if (Closing)
        return;
    Closing = true;
    if (Timers)
        Timers->StopAll();
    if (isVisible())
        WritePlacement(*Ini, frameGeometry());
    hide();
    for (TShellFeature* feature : Features)
        feature->Shutdown();
    if (HotKeys)
        HotKeys->Unregister();
    if (Background)
        Background->Stop();
    Ini->Flush();
}

void TFrmMain::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The hide is posted to run after this event has been handled, and only when a tray icon
    // exists to bring the window back.
    if (event->type() == QEvent::WindowStateChange) {
        W.Caption->SetMaximized(isMaximized());
        // A minimised program lives only in the tray.
        if (isMinimized() && TrayIcon && TrayIcon->IsAvailable())
            QTimer::singleShot(0, this, &QWidget::hide);
    }
}

void TFrmMain::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // The placement is saved only in the normal state, so a maximised or minimised geometry never
    // replaces the stored rectangle.
    if (isVisible() && !isMaximized() && !isMinimized() && !Closing)
        WritePlacement(*Ini, frameGeometry());
}

void TFrmMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isVisible() && !isMaximized() && !isMinimized() && !Closing)
        WritePlacement(*Ini, frameGeometry());
}

void TFrmMain::keyPressEvent(QKeyEvent* event)
{
    // Escape minimises the application, which means hiding it to the tray when a tray exists.
    if (event->key() == Qt::Key_Escape) {
        MinimizeApplication();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFrmMain::ToggleMaximized()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void TFrmMain::MinimizeApplication()
{
    if (TrayIcon && TrayIcon->IsAvailable())
        hide();
    else
        showMinimized();
}

void TFrmMain::RestoreAndBringToFront()
{
    // A minimised window is restored to normal first, and is then shown, raised and activated.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

TPlayerControl& TFrmMain::Player() const
{
    return *PlayerCtl;
}

QString TFrmMain::StatusText() const
{
    return W.StatusBar->text();
}

void TFrmMain::ShowStatus(const QString& text)
{
    W.StatusBar->setText(text);
}

void TFrmMain::PostNotification(const QString& title, const QString& text, TPloxaCustomItem* tag)
{
    Notification.Post(title, text, tag);
}

void TFrmMain::OnSchedulerTick()
{
    // The timer stops while one notification is handled and restarts unless the window is closing,
    // so each tick shows at most one notification.
    Timers->SchedulerTimer->stop();
    if (const auto notification = Notification.Take()) {
        if (TrayIcon && TrayIcon->IsAvailable() && TrayNotification)
            TrayIcon->ShowBalloon(notification->Title, notification->Text);
        ShowStatus(NotificationStatusText(notification->Title, notification->Text));
    }
    if (!Closing)
        Timers->SchedulerTimer->start();
}

void TFrmMain::UpdateActions()
{
    // Posted to run once after the current handler, however many changes asked for it.
    if (ActionsPending)
        return;
    ActionsPending = true;
    QMetaObject::invokeMethod(this, &TFrmMain::ApplyActions, Qt::QueuedConnection);
}

void TFrmMain::ApplyActions()
{
    // The flag is cleared first, so a change made while the states are applied posts another pass.
    ActionsPending = false;
    if (Closing)
        return;
    const TCommandContext context = GatherCommandContext(
        Nav->WorkMode(), Nav->State().LibraryView(), Nav->SelectedItem(), Nav->SelectedCategory(),
        Nav->ItemSelection(), Nav->CategorySelection(), *ItemRegistryOwner);
    Acts->ApplyVisibility(TCommandStates::Compute(context), TCommandStates::AllCommands());
    PlayerCtl->ApplyCommandStates(*Acts);
}

void TFrmMain::OnItemActivated()
{
    // The item is played if it can be, otherwise read as a book. Failing both, it is added to
    // Recent and its URL, if any, is opened.
    if (Acts->TriggerIfAvailable(ECommand::ActPlay) || Acts->TriggerIfAvailable(ECommand::ActReadBook))
        return;
    if (TPloxaCustomItem* item = Nav->SelectedItem()) {
        AddToRecent(item);
        if (!item->Url.isEmpty())
            QDesktopServices::openUrl(QUrl(item->Url));
    }
}

void TFrmMain::OnDetailsLoaded(TDetailsLoader&, TPloxaCustomItem* item, int)
{
    const EWorkMode mode = Nav->WorkMode();
    const EItemKind kind = item->Kind();
    // The categories are repainted only when the loaded item's kind belongs to the mode on screen.
    if ((kind == EItemKind::RSSChannel && mode == EWorkMode::Feeds) ||
        (kind == EItemKind::BookAuthor && mode == EWorkMode::Books) ||
        (kind == EItemKind::RadioCategory && mode == EWorkMode::Radio) ||
        (kind == EItemKind::TVCategory && mode == EWorkMode::TV) ||
        (kind == EItemKind::FavoriteCategory && mode == EWorkMode::Favorites) ||
        (mode == EWorkMode::Library && (kind == EItemKind::MediaFolder || kind == EItemKind::MediaPlayList)))
        Nav->RepaintCategories();
    // Renders come in three cases: the selected category with an empty list renders at once, the
    // selected category or any loaded item except an RSS channel while an item filter is active
    // renders after the usual delay, and the selected item only redraws its description.
    if (item == Nav->SelectedCategory() && Nav->ItemModel()->ValidRows() == 0)
        Nav->RequestRenderItems(0); // the first rows of an empty list show at once
    else if (item == Nav->SelectedCategory() || (kind != EItemKind::RSSChannel && Nav->ItemFilterActive()))
        Nav->RequestRenderItems(TimerInterval::RenderItems);
    else if (item == Nav->SelectedItem())
        Timers->TimerRenderItemDescription->start();
    for (TShellFeature* feature : Features)
        feature->OnDetailsLoaded(item);
    // Pending loads are cleared only after every feature has seen the item.
    item->ClearPendingLoads();
    UpdateActions();
}
