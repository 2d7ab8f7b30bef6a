#include "shell/frmmain.h"

#include "items/favorites.h"
#include "items/ploxafavoritecategory.h"
#include "items/ploxamediaitem.h"
#include "items/ploxaobjects.h"
#include "items/ploxarssarticle.h"
#include "items/ploxarsschannel.h"
#include "platform/globalhotkeys.h"
#include "platform/singleinstance.h"
#include "platform/translatecomponent.h"
#include "shell/backgroundworkers.h"
#include "shell/captionbar.h"
#include "shell/categorylists.h"
#include "shell/commandcontext.h"
#include "shell/description/descriptionpresenter.h"
#include "shell/description/htmlview.h"
#include "shell/description/pageimages.h"
#include "shell/filteredit.h"
#include "shell/frameresizer.h"
#include "shell/frmaddeditstation.h"
#include "shell/iconimagecache.h"
#include "shell/inifile.h"
#include "shell/itemdeletion.h"
#include "shell/itemlistmodel.h"
#include "shell/listbuilder.h"
#include "shell/loaderbridge.h"
#include "shell/lookupfilter.h"
#include "shell/modebar.h"
#include "shell/navigator.h"
#include "shell/player/playercontroller.h"
#include "shell/playercontrol.h"
#include "shell/ploxalistview.h"
#include "shell/shellactions.h"
#include "shell/shellicons.h"
#include "shell/shelltimers.h"
#include "shell/stationcatalogue.h"
#include "shell/timerschedule.h"
#include "shell/traycontroller.h"
#include "shell/windowplacement.h"
#include "storage/datamanager.h"
#include "storage/translationmanager.h"
#include "util/folders.h"
#include "util/localeid.h"
#include "util/translate.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QScreen>
#include <QSplitter>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString AppTitle = QStringLiteral("Ploxa");

// Hot key ids and their keys, with Ctrl+Alt.
constexpr struct
{
    int Id;
    int Key;
} HotKeyTable[] = {{1, Qt::Key_P},    {2, Qt::Key_J}, {3, Qt::Key_Right},
                   {4, Qt::Key_Left}, {5, Qt::Key_M}, {6, Qt::Key_B}};

bool IsOn(int value)
{
    return value != 0;
}

QWidget* Panel(QWidget* parent, const QString& name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    return panel;
}
} // namespace

TFrmMain::TFrmMain(const TMainWindowOptions& options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmMain"));
    // The title never changes: other processes find the running program by it.
    setWindowTitle(TSingleInstance::InstanceTitle());
    setWindowIcon(TShellIcons::AppIcon());
    setMinimumSize(MinimumWidth, MinimumHeight);
    Ask = [this](const QString& question) {
        return QMessageBox::question(this, AppTitle, question, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
    CreateParts(options);
}

TFrmMain::~TFrmMain()
{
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
    Translations->LoadLanguage(Db->GetConfigStr(QStringLiteral("ui_language")));
    Db->LoadLookups();
    Layout = ComputeFolderLayout(*Db);
    ReadConfiguration();
    DeleteFilesIn(Layout.TempFolder);
    IconImageCache = std::make_unique<TIconImageCache>();
    Background = std::make_unique<TBackgroundWorkers>(Layout.TempFolder);
    Loaders = std::make_unique<TLoaderBridge>([this](TDetailsLoader& loader, TPloxaCustomItem* item,
                                                     int count) { OnDetailsLoaded(loader, item, count); });
    for (TDetailsLoader* loader :
         {Background->FeedLoader.get(), Background->RadioLoader.get(), Background->TVLoader.get(),
          Background->LibraryLoader.get(), Background->BookLoader.get()})
        Loaders->Attach(*loader);
    ItemRegistryOwner = std::make_unique<TPloxaObjects>(*Db);
    ItemRegistryOwner->SetMediaFolder(Layout.MediaFolder);
    ItemRegistryOwner->SetCacheFolder(Layout.CacheFolder);
    BuildUi();
    ItemRegistryOwner->OnRecentChanged = [this](TPloxaCustomItem*) {
        Nav->RequestRenderCategories();
        if (TPloxaCustomItem* category = Nav->SelectedCategory();
            category && category->Id == RecentCategoryId)
            Nav->RequestRenderItems(TimerInterval::RenderItems);
    };
    CreatePlayer();

    if (options.ImportCatalogue)
        ImportStationCatalogue();
    TCategoryQueues queues;
    queues.Radio = Background->RadioLoader.get();
    queues.TV = Background->TVLoader.get();
    queues.Feed = Background->FeedLoader.get();
    queues.Library = Background->LibraryLoader.get();
    queues.Book = Background->BookLoader.get();
    queues.Enqueue = [this](TDetailsLoader& loader, TPloxaCustomItem* item, int mode) {
        Loaders->Enqueue(loader, item, mode);
    };
    BuildCategoryLists(*Db, queues);
    if (options.RegisterHotKeys)
        RegisterHotKeys();
    if (options.CreateTray)
        CreateTrayIcon();
    StartTimers();
    RestorePlacement();
    TranslateComponent(this);
    UpdateCaption();
}

void TFrmMain::ReadConfiguration()
{
    CloseConfirmation = IsOn(Db->GetConfigInt(QStringLiteral("close_confirmation")));
    TrayNotification = IsOn(Db->GetConfigInt(QStringLiteral("tray_notification")));
    RssRefreshFrequency = Db->GetConfigInt(QStringLiteral("rss_refresh_frequency"), 60);
    Volume = Ini->ReadInteger(QStringLiteral("MediaPlayer"), QStringLiteral("Volume"), -1);
}

void TFrmMain::BuildUi()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(TFrameResizer::Border, TFrameResizer::Border, TFrameResizer::Border,
                              TFrameResizer::Border);
    outer->setSpacing(0);
    new TFrameResizer(this);
    setStyleSheet(QStringLiteral("TFrmMain { background: rgb(43, 48, 59); }"));

    Caption = new TCaptionBar(this);
    outer->addWidget(Caption);
    Modes = new TModeBar(this);
    outer->addWidget(Modes);

    auto* body = Panel(this, QStringLiteral("PnlBody"));
    body->setAutoFillBackground(true);
    body->setStyleSheet(QStringLiteral("#PnlBody { background: rgb(246, 247, 249); }"));
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    outer->addWidget(body, 1);

    CommandBar = new QToolBar(body);
    CommandBar->setObjectName(QStringLiteral("CommandBar"));
    CommandBar->setIconSize(QSize(16, 16));
    CommandBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    CommandBar->setStyleSheet(
        QStringLiteral("QToolBar { background: white; border: none; border-bottom: 1px solid rgb(222, 225, "
                       "230); padding: 3px 6px; "
                       "spacing: 2px; } QToolButton { padding: 3px 6px; border-radius: 3px; } "
                       "QToolButton:hover { background: rgb(229, 236, 246); }"));
    Acts = new TShellActions(this);
    for (const QString& name : TShellActions::BarCommands())
        CommandBar->addAction((*Acts)[name]);
    bodyLayout->addWidget(CommandBar);

    auto* lists = Panel(body, QStringLiteral("PnlLists"));
    auto* listsLayout = new QHBoxLayout(lists);
    listsLayout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, lists);
    splitter->setObjectName(QStringLiteral("PnlBodyRight"));
    splitter->setHandleWidth(1);
    splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background: rgb(222, 225, 230); }"));
    listsLayout->addWidget(splitter);

    auto* left = Panel(splitter, QStringLiteral("PnlCategories"));
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    auto* categoryFilter = new TFilterEdit(left);
    categoryFilter->setObjectName(QStringLiteral("EdtCategoriesNameFilter"));
    auto* categoryList = new TPloxaListView(left);
    categoryList->setObjectName(QStringLiteral("GridCategories"));
    auto* filterBox = Panel(left, QStringLiteral("PnlCategoriesFilter"));
    auto* filterBoxLayout = new QHBoxLayout(filterBox);
    filterBoxLayout->setContentsMargins(6, 6, 6, 6);
    filterBoxLayout->addWidget(categoryFilter);
    leftLayout->addWidget(filterBox);
    leftLayout->addWidget(categoryList, 1);

    auto* right = Panel(splitter, QStringLiteral("PnlItems"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    auto* channelPanel = Panel(right, QStringLiteral("PnlRssChannelInfo"));
    auto* channelLayout = new QHBoxLayout(channelPanel);
    channelLayout->setContentsMargins(8, 4, 8, 4);
    auto* channelName = new QLabel(channelPanel);
    channelName->setObjectName(QStringLiteral("LblRssChannelName"));
    channelName->setStyleSheet(QStringLiteral("font-weight: 600; color: rgb(33, 92, 170);"));
    channelName->setCursor(Qt::PointingHandCursor);
    channelLayout->addWidget(channelName);
    channelPanel->hide();
    rightLayout->addWidget(channelPanel);
    auto* itemFilterBox = Panel(right, QStringLiteral("PnlItemsFilter"));
    auto* itemFilterLayout = new QHBoxLayout(itemFilterBox);
    itemFilterLayout->setContentsMargins(6, 6, 6, 6);
    auto* itemFilter = new TFilterEdit(itemFilterBox);
    itemFilter->setObjectName(QStringLiteral("EdtItemsNameFilter"));
    itemFilterLayout->addWidget(itemFilter, 1);
    auto* stationFilters = Panel(itemFilterBox, QStringLiteral("PnlStationFilters"));
    auto* stationLayout = new QHBoxLayout(stationFilters);
    stationLayout->setContentsMargins(0, 0, 0, 0);
    auto* country = new TLookupFilter(QStringLiteral("Country..."), stationFilters);
    country->setObjectName(QStringLiteral("CmbItemsCountryFilter"));
    auto* language = new TLookupFilter(QStringLiteral("Language..."), stationFilters);
    language->setObjectName(QStringLiteral("CmbItemsLanguageFilter"));
    stationLayout->addWidget(country);
    stationLayout->addWidget(language);
    itemFilterLayout->addWidget(stationFilters);
    rightLayout->addWidget(itemFilterBox);

    auto* itemSplit = new QSplitter(Qt::Vertical, right);
    itemSplit->setHandleWidth(1);
    itemSplit->setStyleSheet(QStringLiteral("QSplitter::handle { background: rgb(222, 225, 230); }"));
    auto* itemList = new TPloxaListView(itemSplit);
    itemList->setObjectName(QStringLiteral("GridItems"));
    DescriptionView = new THtmlView(itemSplit);
    DescriptionView->setObjectName(QStringLiteral("DescriptionView"));
    DescriptionView->setFrameShape(QFrame::NoFrame);
    itemSplit->addWidget(itemList);
    itemSplit->addWidget(DescriptionView);
    itemSplit->setStretchFactor(0, 3);
    itemSplit->setStretchFactor(1, 1);
    rightLayout->addWidget(itemSplit, 1);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({260, 740});
    bodyLayout->addWidget(lists, 1);

    WeatherView = Panel(body, QStringLiteral("WeatherView"));
    WeatherView->setAutoFillBackground(true);
    WeatherView->setStyleSheet(QStringLiteral("#WeatherView { background: rgb(56, 61, 73); }"));
    WeatherView->hide();
    bodyLayout->addWidget(WeatherView, 1);

    LblStatusBar = new QLabel(this);
    LblStatusBar->setObjectName(QStringLiteral("LblStatusBar"));
    LblStatusBar->setContentsMargins(10, 4, 10, 4);
    LblStatusBar->setStyleSheet(QStringLiteral("background: rgb(236, 238, 242); color: rgb(80, 86, 98);"));
    bodyLayout->addWidget(LblStatusBar);

    TNavigator::TWidgets widgets;
    widgets.Modes = Modes;
    widgets.Categories = categoryList;
    widgets.Items = itemList;
    widgets.CategoryFilter = categoryFilter;
    widgets.ItemFilter = itemFilter;
    widgets.Country = country;
    widgets.Language = language;
    widgets.StationFilters = stationFilters;
    widgets.ListPane = lists;
    widgets.WeatherPane = WeatherView;
    widgets.ChannelPanel = channelPanel;
    widgets.ChannelName = channelName;
    Nav = new TNavigator(*ItemRegistryOwner, *Db, *Ini, *IconImageCache, widgets, this);
    WireCommands();
}

void TFrmMain::WireCommands()
{
    TShellActions& a = *Acts;
    connect(Caption, &TCaptionBar::CloseClicked, this, &QWidget::close);
    connect(Caption, &TCaptionBar::MinimizeClicked, this, &TFrmMain::MinimizeApplication);
    connect(Caption, &TCaptionBar::MaximizeToggled, this, &TFrmMain::ToggleMaximized);
    connect(Caption, &TCaptionBar::HomeClicked, this, [] {
        const int language = DefaultLanguageId();
        const bool local =
            language == 1049 || language == 1058 || language == 2092 || language == 2115 || language == 3098;
        QDesktopServices::openUrl(
            QUrl(local ? QStringLiteral("https://ploxa.org/") : QStringLiteral("https://ploxa.org/en/")));
    });
    connect(Modes, &TModeBar::ModeClicked, this, [this](EWorkMode mode) { Nav->ChangeWorkMode(mode, -1); });

    connect(Nav, &TNavigator::ActionsChanged, this, &TFrmMain::UpdateActions);
    connect(Nav, &TNavigator::ItemSelected, this, &TFrmMain::OnItemSelected);
    connect(Nav, &TNavigator::ItemActivated, this, &TFrmMain::OnItemActivated);
    connect(Nav, &TNavigator::ChannelLoadWanted, this, [this](TPloxaCustomItem* channel, int mode) {
        Loaders->Enqueue(*Background->FeedLoader, channel, mode);
    });
    connect(Nav, &TNavigator::StarClicked, this, [this](TPloxaCustomItem* item) {
        if (ItemRegistry->IsFavorite(item))
            ActDeleteFromFavoritesExecute();
        else
            ActAddToFavoritesExecute();
    });
    connect(Nav, &TNavigator::CategoryActivated, this, [this](TPloxaCustomItem* category) {
        if (Nav->WorkMode() == EWorkMode::Feeds && category->Kind() == EItemKind::RSSChannel) {
            const QString url =
                category->Url.isEmpty() ? static_cast<TPloxaMediaItem*>(category)->MediaUrl : category->Url;
            if (!url.isEmpty())
                QDesktopServices::openUrl(QUrl(url));
        }
    });
    connect(Nav, &TNavigator::StationFilterChanged, this, [this](int countryId, int languageId) {
        Db->SetConfigInt(QStringLiteral("radio_country"), countryId);
        Db->SetConfigInt(QStringLiteral("radio_language"), languageId);
    });
    Nav->CurrentItem = [this] { return PlayerThread ? PlayerThread->CurrentItem() : nullptr; };

    connect(a[QStringLiteral("ActAddRadio")], &QAction::triggered, this, [this] { AddStation(true); });
    connect(a[QStringLiteral("ActAddTV")], &QAction::triggered, this, [this] { AddStation(false); });
    connect(a[QStringLiteral("ActEditRadio")], &QAction::triggered, this, [this] { EditStation(true); });
    connect(a[QStringLiteral("ActEditTV")], &QAction::triggered, this, [this] { EditStation(false); });
    connect(a[QStringLiteral("ActAddToFavorites")], &QAction::triggered, this,
            &TFrmMain::ActAddToFavoritesExecute);
    connect(a[QStringLiteral("ActDeleteFromFavorites")], &QAction::triggered, this,
            &TFrmMain::ActDeleteFromFavoritesExecute);
    for (const char* command : {"ActDeleteRadio", "ActDeleteTV", "ActDeleteSite", "ActDeleteBook",
                                "ActDeleteRSS", "ActDeleteBookFolder"}) {
        const QString name = QLatin1String(command);
        connect(a[name], &QAction::triggered, this, [this, name] { DeleteSelected(name); });
    }
    connect(a[QStringLiteral("ActPlay")], &QAction::triggered, this,
            [this] { PlayItem(Nav->SelectedItem()); });
    connect(a[QStringLiteral("ActRandomPlay")], &QAction::triggered, this, &TFrmMain::RandomPlay);
    connect(a[QStringLiteral("ActRestoreSmall")], &QAction::triggered, this,
            &TFrmMain::RestoreAndBringToFront);
    connect(a[QStringLiteral("ActExit")], &QAction::triggered, this, &QWidget::close);
    connect(Nav, &TNavigator::MarkReadRequested, this, [this] {
        // Marking read belongs to the feeds; without unread articles there is nothing to do.
        UpdateActions();
    });
}

void TFrmMain::ImportStationCatalogue()
{
    ImportStationCatalogues(*Db, this);
}

void TFrmMain::RegisterHotKeys()
{
    HotKeys = new TGlobalHotKeys(this);
    for (const auto& hotKey : HotKeyTable)
        HotKeys->Register(hotKey.Id, hotKey.Key);
    connect(HotKeys, &TGlobalHotKeys::HotKeyPressed, this, &TFrmMain::OnHotKey);
}

void TFrmMain::CreateTrayIcon()
{
    TrayIcon = new TTrayController(*Acts, this);
    TrayIcon->FavoriteSource = [] {
        TPloxaCustomItem* radio =
            ItemRegistry ? ItemRegistry->FavoriteCategoryList.FindById(FavoriteCategory::Radio) : nullptr;
        return radio ? &radio->Children : nullptr;
    };
    connect(TrayIcon, &TTrayController::RestoreRequested, this, &TFrmMain::RestoreAndBringToFront);
    connect(TrayIcon, &TTrayController::ExitRequested, this, &QWidget::close);
    connect(TrayIcon, &TTrayController::StationChosen, this, [this](int id) {
        if (TPloxaCustomItem* station = ItemRegistry->RadioStationList.FindById(id))
            PlayItem(station);
    });
    if (!TrayIcon->IsAvailable()) {
        // No tray on this desktop: the menu stays for the hot keys, the icon does not exist.
        TrayIcon->setParent(this);
    }
}

void TFrmMain::StartTimers()
{
    Timers = new TShellTimers(this);
    connect(Timers->StartupTimer, &QTimer::timeout, this, [this] { Background->ResumeDeferred(); });
    connect(Timers->SchedulerTimer, &QTimer::timeout, this, &TFrmMain::OnSchedulerTick);
    connect(Timers->TimerRenderItemDescription, &QTimer::timeout, this, &TFrmMain::RenderDescription);
    // The feed and site refreshes arrive with their subsystems; the timers keep their rhythm.
    connect(Timers->RSSRefreshTimer, &QTimer::timeout, this,
            [this] { TShellTimers::Rearm(Timers->RSSRefreshTimer, FeedRefreshPeriod(RssRefreshFrequency)); });
    connect(Timers->TimerSitesRefresh, &QTimer::timeout, this,
            [this] { TShellTimers::Rearm(Timers->TimerSitesRefresh, TimerInterval::SitesPeriod); });
    connect(Timers->VersionCheckTimer, &QTimer::timeout, this,
            [this] { Timers->VersionCheckTimer->setInterval(TimerInterval::VersionCheckPeriod); });
    CreateDescriptionPages();
    Timers->StartAll();
}

void TFrmMain::CreateDescriptionPages()
{
    PageImages = std::make_unique<TPageImages>(*Background->PageImageDownloadManager, Layout.CacheFolder);
    TDescriptionPresenter::TEnvironment env;
    env.Db = Db;
    env.ResourcesFolder = Layout.ResourcesFolder;
    env.CacheFolder = Layout.CacheFolder;
    env.RenderTimer = Timers->TimerRenderItemDescription;
    env.RefreshTick = Timers->Timer;
    env.SelectedItem = [this] { return Nav->WorkMode() == EWorkMode::Weather ? nullptr : Nav->SelectedItem(); };
    env.WorkMode = [this] { return Nav->WorkMode(); };
    env.FilterText = [this] {
        const auto* filter = findChild<TFilterEdit*>(QStringLiteral("EdtItemsNameFilter"));
        return filter ? filter->FilterText() : QString();
    };
    env.Ask = [this](const QString& question) { return Ask(question); };
    env.ShowStatus = [this](const QString& text) { LblStatusBar->setText(text); };
    env.CurrentItem = [this] { return PlayerThread ? PlayerThread->CurrentItem() : nullptr; };
    env.PlayItem = [this](TPloxaCustomItem* item) { PlayItem(item); };
    env.RepaintItems = [this] { Nav->RepaintItems(); };
    env.RenderCategories = [this] { Nav->RequestRenderCategories(); };
    Description = new TDescriptionPresenter(*DescriptionView, *PageImages, std::move(env), this);
}

void TFrmMain::RestorePlacement()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->virtualGeometry() : QRect(0, 0, 1920, 1080);
    const QRect workArea = screen ? screen->availableGeometry() : desktop;
    const QRect place = PlacementToUse(ReadPlacement(*Ini), desktop, workArea, minimumSize());
    setGeometry(place);
}

void TFrmMain::UpdateCaption()
{
    // The version is compiled in from the project's version.
    const QString version = QStringLiteral(PLOXA_VERSION);
    if (version.isEmpty()) {
        Caption->SetCaption(AppTitle);
        return;
    }
    QString caption = Translate(QStringLiteral("%s - Build %s"));
    for (const QString& value : {AppTitle, version}) {
        const int at = int(caption.indexOf(QStringLiteral("%s")));
        if (at >= 0)
            caption.replace(at, 2, value);
    }
    Caption->SetCaption(caption);
}

void TFrmMain::AttachInstance(TSingleInstance& instance)
{
    connect(&instance, &TSingleInstance::ActivateRequested, this, &TFrmMain::RestoreAndBringToFront);
    connect(&instance, &TSingleInstance::CopyDataReceived, this, [](quint32 code, const QByteArray& markup) {
        // Subscribing from page markup (10) and adding a library folder (11) arrive with the
        // feeds and library work; until then the message is received and dropped.
        Q_UNUSED(code);
        Q_UNUSED(markup);
    });
}

void TFrmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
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
    const EWorkMode mode =
        WorkModeFromInt(Ini->ReadInteger(QStringLiteral("General"), QStringLiteral("LastSelectedMode"), 0));
    Nav->State().SetLibraryView(StartLibraryView(Db->GetConfigInt(QStringLiteral("media_folders_mode"), 0)));
    Nav->State().Restore(
        mode, Ini->ReadInteger(QStringLiteral("General"), QStringLiteral("LastSelectedCategory"), 0));
    Nav->ChangeWorkMode(mode, Nav->State().LastCategoryId());
    Background->ResumeAtFirstShow();
    StartPlayer();
}

bool TFrmMain::CloseQuery()
{
    if (SessionEnding || !CloseConfirmation)
        return true;
    return Ask(Translate(QStringLiteral("Are you sure you want to close application?")));
}

void TFrmMain::closeEvent(QCloseEvent* event)
{
    if (Closing || CloseQuery()) {
        Shutdown();
        event->accept();
        QApplication::quit();
        return;
    }
    event->ignore();
}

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
    if (PlayerCtl)
        PlayerCtl->Shutdown();
    if (HotKeys)
        HotKeys->UnregisterAll();
    if (Background)
        Background->Stop();
    Ini->Flush();
}

void TFrmMain::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        Caption->SetMaximized(isMaximized());
        // A minimised program lives only in the tray.
        if (isMinimized() && TrayIcon && TrayIcon->IsAvailable())
            QTimer::singleShot(0, this, &QWidget::hide);
    }
}

void TFrmMain::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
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
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

QString TFrmMain::StatusText() const
{
    return LblStatusBar->text();
}

void TFrmMain::PostNotification(const QString& title, const QString& text, TPloxaCustomItem* tag)
{
    Notification.Post(title, text, tag);
}

void TFrmMain::OnSchedulerTick()
{
    Timers->SchedulerTimer->stop();
    if (const auto notification = Notification.Take()) {
        if (TrayIcon && TrayIcon->IsAvailable() && TrayNotification)
            TrayIcon->ShowBalloon(notification->Title, notification->Text);
        LblStatusBar->setText(NotificationStatusText(notification->Title, notification->Text));
    }
    if (!Closing)
        Timers->SchedulerTimer->start();
}

void TFrmMain::OnHotKey(int id)
{
    QAction* playPause = Acts->Find(QStringLiteral("ActPlayPause"));
    switch (id) {
    case 1:
        if (playPause->isVisible())
            playPause->trigger();
        break;
    case 2:
        if (Acts->Find(QStringLiteral("ActRestoreSmall"))->isEnabled())
            RestoreAndBringToFront();
        break;
    case 3:
        if (Acts->Find(QStringLiteral("ActPlayNext"))->isVisible())
            Acts->Find(QStringLiteral("ActPlayNext"))->trigger();
        break;
    case 4:
        if (Acts->Find(QStringLiteral("ActPlayPrior"))->isVisible())
            Acts->Find(QStringLiteral("ActPlayPrior"))->trigger();
        break;
    case 5:
        MinimizeApplication();
        break;
    case 6:
        if (Acts->Find(QStringLiteral("ActAddBookmarkMedia"))->isVisible()) {
            RestoreAndBringToFront();
            Acts->Find(QStringLiteral("ActAddBookmarkMedia"))->trigger();
        }
        break;
    default:
        break;
    }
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
    ActionsPending = false;
    if (Closing)
        return;
    const TCommandContext context = GatherCommandContext(
        Nav->WorkMode(), Nav->State().LibraryView(), Nav->SelectedItem(), Nav->SelectedCategory(),
        Nav->ItemSelection(), Nav->CategorySelection(), *ItemRegistryOwner);
    Acts->ApplyVisibility(TCommandStates::Compute(context));
    PlayerCtl->ApplyCommandStates(*Acts);
}

void TFrmMain::OnItemSelected(TPloxaCustomItem* item)
{
    Q_UNUSED(item);
    Timers->TimerRenderItemDescription->start();
}

void TFrmMain::RenderDescription()
{
    Description->RenderDescription();
}

void TFrmMain::OnItemActivated()
{
    QAction* play = Acts->Find(QStringLiteral("ActPlay"));
    QAction* read = Acts->Find(QStringLiteral("ActReadBook"));
    if (play->isVisible()) {
        play->trigger();
    } else if (read->isVisible()) {
        read->trigger();
    } else if (TPloxaCustomItem* item = Nav->SelectedItem()) {
        AddToRecent(item);
        if (!item->Url.isEmpty())
            QDesktopServices::openUrl(QUrl(item->Url));
    }
}

void TFrmMain::PlayItem(TPloxaCustomItem* item)
{
    if (!item)
        return;
    PlayerThread->PlayItem(item);
    AddToRecent(item);
    Nav->RepaintCategories();
    Nav->RepaintItems();
    UpdateActions();
}

void TFrmMain::ReleaseItem(TPloxaCustomItem* item)
{
    Nav->ClearRowsOf(item);
    Loaders->Forget(item);
    Notification.Forget(item);
    PlayerThread->ReleaseItem(item);
    if (Background) {
        Background->FeedRefreshDownloadManager->Cancel(item, true);
        Background->FeedFetchDownloadManager->Cancel(item, true);
        Background->EnclosureDownloadManager->Cancel(item, true);
        Background->BookDownloadManager->Cancel(item, true);
        Background->SiteDownloadManager->Cancel(item, true);
        Background->IconDownloadManager->Cancel(item, true);
    }
}

void TFrmMain::OnDetailsLoaded(TDetailsLoader&, TPloxaCustomItem* item, int)
{
    const EWorkMode mode = Nav->WorkMode();
    const EItemKind kind = item->Kind();
    if ((kind == EItemKind::RSSChannel && mode == EWorkMode::Feeds) ||
        (kind == EItemKind::BookAuthor && mode == EWorkMode::Books) ||
        (kind == EItemKind::RadioCategory && mode == EWorkMode::Radio) ||
        (kind == EItemKind::TVCategory && mode == EWorkMode::TV) ||
        (kind == EItemKind::FavoriteCategory && mode == EWorkMode::Favorites) ||
        (mode == EWorkMode::Library && (kind == EItemKind::MediaFolder || kind == EItemKind::MediaPlayList)))
        Nav->RepaintCategories();
    if (item == Nav->SelectedCategory() || (kind != EItemKind::RSSChannel && Nav->ItemFilterActive()))
        Nav->RequestRenderItems(TimerInterval::RenderItems);
    else if (item == Nav->SelectedItem())
        Timers->TimerRenderItemDescription->start();
    item->ClearPendingLoads();
    UpdateActions();
}

void TFrmMain::ActAddToFavoritesExecute()
{
    const EWorkMode mode = Nav->WorkMode();
    if (mode != EWorkMode::Radio && mode != EWorkMode::Feeds && mode != EWorkMode::TV &&
        mode != EWorkMode::Books)
        return;
    ForEachSelected(Nav->ItemSelection(), Db, [](TPloxaCustomItem* item) {
        AddToFavorites(item);
        return nullptr;
    });
    Nav->RepaintItems();
    UpdateActions();
}

void TFrmMain::ActDeleteFromFavoritesExecute()
{
    ForEachSelected(Nav->ItemSelection(), Db, [](TPloxaCustomItem* item) {
        RemoveFromFavorites(item);
        return nullptr;
    });
    if (Nav->WorkMode() == EWorkMode::Favorites) {
        Nav->RepaintCategories();
        Nav->RenderItems();
    } else {
        Nav->RepaintItems();
    }
    UpdateActions();
}

void TFrmMain::DeleteSelected(const QString& command)
{
    const bool categories =
        command == QLatin1String("ActDeleteRSS") || command == QLatin1String("ActDeleteBookFolder");
    QString question;
    if (command == QLatin1String("ActDeleteRadio") || command == QLatin1String("ActDeleteTV"))
        question = QStringLiteral("Are you sure you want to remove selected stations?");
    else if (command == QLatin1String("ActDeleteRSS"))
        question = QStringLiteral("Are you sure you want to remove selected channels?");
    else if (command == QLatin1String("ActDeleteSite"))
        question = QStringLiteral("Are you sure you want to remove selected sites?");
    else if (command == QLatin1String("ActDeleteBook"))
        question = QStringLiteral("Are you sure you want to remove selected books?");
    else if (command == QLatin1String("ActDeleteBookFolder"))
        question = QStringLiteral("Are you sure you want to remove selected authors?");
    if (question.isEmpty() || !Ask(Translate(question)))
        return;
    TDeletionHooks hooks;
    hooks.StopIfPlaying = [this](TPloxaCustomItem* item) {
        if (PlayerThread->CurrentItem() == item)
            PlayerThread->StopPlayback();
    };
    hooks.Release = [this](TPloxaCustomItem* item) { ReleaseItem(item); };
    const TListSelection selection = categories ? Nav->CategorySelection() : Nav->ItemSelection();
    try {
        ForEachSelected(selection, Db, [&](TPloxaCustomItem* item) {
            DeleteItem(*Db, item, hooks);
            return nullptr;
        });
    } catch (const std::exception& error) {
        QMessageBox::warning(this, AppTitle, QString::fromUtf8(error.what()));
    }
    switch (Nav->WorkMode()) {
    case EWorkMode::Radio:
    case EWorkMode::TV:
        Nav->RepaintCategories();
        Nav->RenderItems();
        if (Nav->ItemModel()->ValidRows() == 0 && Nav->ItemFilterActive())
            Nav->ResetItemFilter();
        break;
    case EWorkMode::Favorites:
        Nav->RenderItems();
        break;
    default:
        Nav->RenderCategories(-1);
        break;
    }
    UpdateActions();
}

void TFrmMain::AddStation(bool radio)
{
    TPloxaCustomItem* category = Nav->SelectedCategory();
    TFrmAddEditStation window(radio, *Db, this);
    const auto chosen = [](int id) { return id == -1 ? std::optional<int>() : std::optional<int>(id); };
    window.PresetNew(category && category->Id > 0 ? std::optional<int>(category->Id) : std::nullopt,
                     chosen(Nav->CountryFilter()), chosen(Nav->LanguageFilter()));
    Nav->SetListsEnabled(false);
    const int result = window.exec();
    Nav->SetListsEnabled(true);
    if (result != QDialog::Accepted || window.NewStationId() == 0)
        return;
    TPloxaStreamedItem* station = LoadNewStation(*Db, radio, window.NewStationId());
    if (!station)
        return;
    TPloxaItemsList& categories = radio ? ItemRegistry->RadioCategoryList : ItemRegistry->TVCategoryList;
    if (TPloxaCustomItem* home = categories.FindById(station->CategoryId)) {
        home->LastSelectedChildId = station->Id;
        Nav->SelectCategoryRow(Nav->CategoryModel()->RowOf(home));
        Nav->RenderItems();
    }
    Nav->SelectItemRow(Nav->ItemModel()->RowOf(station));
}

void TFrmMain::EditStation(bool radio)
{
    TPloxaCustomItem* item = Nav->SelectedItem();
    if (!item || item->Kind() != (radio ? EItemKind::RadioStation : EItemKind::TVStation))
        return;
    auto* station = static_cast<TPloxaStreamedItem*>(item);
    const int oldCategory = station->CategoryId;
    TFrmAddEditStation window(radio, *Db, this);
    window.EditStation(station);
    Nav->SetListsEnabled(false);
    const int result = window.exec();
    Nav->SetListsEnabled(true);
    if (result != QDialog::Accepted)
        return;
    TPloxaItemsList& categories = radio ? ItemRegistry->RadioCategoryList : ItemRegistry->TVCategoryList;
    RefileStation(categories, *station, oldCategory);
    if (TPloxaCustomItem* home = categories.FindById(station->CategoryId)) {
        home->LastSelectedChildId = station->Id;
        if (Nav->WorkMode() == (radio ? EWorkMode::Radio : EWorkMode::TV)) {
            Nav->SelectCategoryRow(Nav->CategoryModel()->RowOf(home));
            Nav->RenderItems();
            Nav->SelectItemRow(Nav->ItemModel()->RowOf(station));
        }
    }
    Nav->RepaintCategories();
    Nav->RepaintItems();
    UpdateActions();
}

void TFrmMain::ShowItemInLists(TPloxaCustomItem* item)
{
    if (!item)
        return;
    switch (item->Kind()) {
    case EItemKind::RadioStation: {
        Nav->ChangeWorkMode(EWorkMode::Radio, -1);
        const auto* station = static_cast<TPloxaStreamedItem*>(item);
        if (TPloxaCustomItem* category = ItemRegistry->RadioCategoryList.FindById(station->CategoryId))
            Nav->SelectCategoryRow(Nav->CategoryModel()->RowOf(category));
        Nav->SelectItemRow(Nav->ItemModel()->RowOf(item));
        UpdateActions();
        break;
    }
    case EItemKind::RSSArticle: {
        Nav->ChangeWorkMode(EWorkMode::Feeds, -1);
        if (TPloxaCustomItem* channel = static_cast<TPloxaRSSArticle*>(item)->Channel())
            Nav->SelectCategoryRow(Nav->CategoryModel()->RowOf(channel));
        Nav->SelectItemRow(Nav->ItemModel()->RowOf(item));
        UpdateActions();
        break;
    }
    default:
        // Library files and folders are shown by the library work; TV stations and books stay.
        break;
    }
}
