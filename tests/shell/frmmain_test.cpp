// The main window on the offscreen platform: start-up, modes, deleting and favouring
// stations, closing, and what the next start remembers.
#include "items/ploxafavoritecategory.h"
#include "items/ploxaobjects.h"
#include "net/downloadmanager.h"
#include "shell/common/backgroundworkers.h"
#include "shell/common/inifile.h"
#include "shell/common/shellactions.h"
#include "shell/frmmain.h"
#include "shell/lists/itemlistmodel.h"
#include "shell/lists/navigator.h"
#include "shell/service/servicefeature.h"
#include "shell/settings/frmsettings.h"
#include "shell/settings/settingsfeature.h"
#include "shell/subscriptions/frmsync.h"
#include "shell/subscriptions/frmsyncproc.h"
#include "shell/subscriptions/subscriptionsfeature.h"
#include "storage/datamanager.h"
#include "support/servicereferenceserver.h"
#include "support/temphome.h"
#include "support/waitfor.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Options for a test window that registers no hot keys and creates no tray icon.
TMainWindowOptions Quiet()
{
    TMainWindowOptions options;
    options.RegisterHotKeys = false;
    options.CreateTray = false;
    return options;
}

// A window shown with the radio categories loaded.
std::unique_ptr<TFrmMain> StartWindow()
{
    auto window = std::make_unique<TFrmMain>(Quiet());
    // A new database filters the stations by the user's language; these tests want them all.
    window->Data().SetConfigInt("radio_language", -1);
    // A value of -1 for both filters is what these tests use so that every radio category's
    // stations are loaded.
    window->Data().SetConfigInt("radio_country", -1);
    window->show();
    // Waits up to 60000 ms until each radio category with a positive id has a LoadState other than
    // zero. Categories with an id of 0 or below are not waited for.
    const bool loaded = WaitFor(
        [] {
            for (TPloxaCustomItem* category : ItemRegistry->RadioCategoryList.Snapshot())
                if (category->Id > 0 && category->LoadState.load() == 0)
                    return false;
            return true;
        },
        60000);
    // A timeout only records a failure. The window is still returned, so the test can go on and
    // close it.
    EXPECT_TRUE(loaded);
    // Runs queued events so the views reflect the loaded categories before the caller reads them.
    QCoreApplication::processEvents();
    return window;
}

// The first radio category with stations, selected.
TPloxaCustomItem* SelectStationCategory(TFrmMain& window)
{
    TNavigator& nav = window.Navigator();
    // Walks the category model's valid rows in order and selects the first category with a
    // positive id and at least two children. One test reads the child at index 1, so fewer than
    // two children would not do.
    for (int row = 0; row < nav.CategoryModel()->ValidRows(); ++row) {
        TPloxaCustomItem* category = nav.CategoryModel()->ItemAt(row);
        if (category->Id > 0 && category->Children.Count() >= 2) {
            nav.SelectCategoryRow(row);
            return category;
        }
    }
    // Returns nullptr when no category qualifies; every caller asserts on the result.
    return nullptr;
}

} // namespace

TEST(FrmMainTest, BrowsesModesAndRemembersThemAtTheNextStart)
{
    // TempHome gives the test its own home directory, so the INI file read after the first window
    // closes is the one this window wrote.
    TempHome home;
    // The id outlives the first window's scope so the second start can be checked against it.
    int categoryId = 0;
    {
        auto window = StartWindow();
        TNavigator& nav = window->Navigator();
        EXPECT_EQ(nav.WorkMode(), EWorkMode::Radio);
        const QWidget* caption = window->findChild<QWidget*>("CaptionBar")->findChild<QWidget*>("LblCaption");
        EXPECT_TRUE(caption->property("text").toString().startsWith("Ploxa - Build "));
        TPloxaCustomItem* category = SelectStationCategory(*window);
        ASSERT_TRUE(category);
        categoryId = category->Id;
        // The item list shows exactly the selected category's children.
        EXPECT_EQ(nav.ItemModel()->ValidRows(), category->Children.Count());

        // Weather mode hides the list panel and shows the weather view in its place. Switching
        // back to Radio restores the category chosen there.
        nav.ChangeWorkMode(EWorkMode::Weather, -1);
        EXPECT_FALSE(window->findChild<QWidget*>("PnlLists")->isVisible());
        EXPECT_TRUE(window->findChild<QWidget*>("WeatherView")->isVisible());
        nav.ChangeWorkMode(EWorkMode::Radio, -1);
        EXPECT_EQ(nav.SelectedCategory(), category) << "the category is remembered per mode";

        // Marking the session as ending lets close() succeed without the close question that a
        // later test answers with No.
        window->SetSessionEnding(true);
        EXPECT_TRUE(window->close());
    }
    // The first window is destroyed by now. Its INI file in the temporary home holds the last
    // category and a positive window width.
    TIniFile ini(home.File("ploxa.ini"));
    EXPECT_EQ(ini.ReadInteger("General", "LastSelectedCategory", 0), categoryId);
    EXPECT_GT(ini.ReadInteger("Position", "Width", 0), 0);
    {
        // A second window in the same home starts with the remembered category selected.
        auto window = StartWindow();
        ASSERT_TRUE(window->Navigator().SelectedCategory());
        EXPECT_EQ(window->Navigator().SelectedCategory()->Id, categoryId);
        window->SetSessionEnding(true);
        window->close();
    }
}

// Showing an item in the lists (the click on the song label) brings a radio and a TV station
// from another mode into their mode, category and row.
TEST(FrmMainTest, ShowItemInListsBringsStationsIntoTheirModeAndRow)
{
    TempHome home;
    auto window = StartWindow();
    TNavigator& nav = window->Navigator();
    TPloxaCustomItem* category = SelectStationCategory(*window);
    ASSERT_TRUE(category);
    // The category's second child. SelectStationCategory only picks categories with at least two
    // children, so index 1 exists.
    TPloxaCustomItem* radio = category->Children.GetAt(1);

    // TV categories fill while TV mode is shown. The wait ends as soon as any TV category has
    // children.
    nav.ChangeWorkMode(EWorkMode::TV, -1);
    ASSERT_TRUE(WaitFor(
        [&] {
            for (TPloxaCustomItem* tvCategory : ItemRegistry->TVCategoryList.Snapshot())
                if (tvCategory->Children.Count() > 0)
                    return true;
            return false;
        },
        60000));
    TPloxaCustomItem* tv = nullptr;
    // Takes the last child of the first TV category that has any.
    for (TPloxaCustomItem* tvCategory : ItemRegistry->TVCategoryList.Snapshot())
        if (!tv && tvCategory->Children.Count() > 0)
            tv = tvCategory->Children.GetAt(tvCategory->Children.Count() - 1);

    // Each item is shown while Weather mode is active, so the switch into its own mode and row is
    // made by ShowItemInLists itself.
    for (const auto& [item, mode] : {std::pair{radio, EWorkMode::Radio}, std::pair{tv, EWorkMode::TV}}) {
        nav.ChangeWorkMode(EWorkMode::Weather, -1);
        nav.ShowItemInLists(item);
        EXPECT_EQ(nav.WorkMode(), mode);
        EXPECT_EQ(nav.SelectedItem(), item) << item->Name.toStdString();
    }
    window->SetSessionEnding(true);
    window->close();
}

TEST(FrmMainTest, FavoursAndDeletesTheSelectedStation)
{
    TempHome home;
    auto window = StartWindow();
    TNavigator& nav = window->Navigator();
    TPloxaCustomItem* category = SelectStationCategory(*window);
    ASSERT_TRUE(category);
    nav.SelectItemRow(0);
    TPloxaCustomItem* station = nav.SelectedItem();
    ASSERT_TRUE(station);
    const int stationId = station->Id;
    // The child count is kept so the deletion can be checked as exactly one fewer.
    const int before = category->Children.Count();

    // The favourite command acts on the selected station and adds it to the radio favourite
    // category.
    window->Actions()[ECommand::ActAddToFavorites]->trigger();
    EXPECT_TRUE(ItemRegistry->IsFavorite(station));
    EXPECT_TRUE(
        ItemRegistry->FavoriteCategoryList.FindById(FavoriteCategory::Radio)->Children.Contains(station));

    QStringList asked;
    // Ask is replaced so questions are recorded instead of shown. Returning false answers No.
    window->Ask = [&](const QString& question) {
        asked << question;
        return false;
    };
    window->Actions()[ECommand::ActDeleteRadio]->trigger();
    EXPECT_EQ(category->Children.Count(), before) << "No keeps the station";
    window->Ask = [&](const QString& question) {
        asked << question;
        return true;
    };
    // With Yes, the station leaves the category, the registry, the station table and the item
    // model.
    window->Actions()[ECommand::ActDeleteRadio]->trigger();
    EXPECT_EQ(asked.last(), "Are you sure you want to remove selected stations?");
    EXPECT_EQ(category->Children.Count(), before - 1);
    EXPECT_EQ(ItemRegistry->RadioStationList.FindById(stationId), nullptr);
    EXPECT_EQ(window->Data().ScalarInt("SELECT COUNT(*) FROM ploxa_radio_station WHERE id = ?", {stationId}),
              0);
    EXPECT_EQ(nav.ItemModel()->ValidRows(), before - 1);

    // Closing asks while "close_confirmation" is unset, and a No keeps the window.
    asked.clear();
    window->Ask = [&](const QString& question) {
        asked << question;
        return false;
    };
    EXPECT_FALSE(window->close());
    EXPECT_EQ(asked, QStringList({"Are you sure you want to close application?"}));
    // With the session marked as ending, close() goes through without asking.
    window->SetSessionEnding(true);
    EXPECT_TRUE(window->close());
}

// A command the user can see always does something: in every mode, with a selection, only
// commands with a handler show. The unit switches keep their degree sign.
TEST(FrmMainTest, EveryVisibleCommandHasItsWork)
{
    TempHome home;
    auto window = StartWindow();
    TShellActions& actions = window->Actions();
    TNavigator& nav = window->Navigator();
    // Every mode is visited. Where a mode has rows, the first category and first item are selected
    // so commands that need a selection can show.
    for (EWorkMode mode : {EWorkMode::Radio, EWorkMode::Feeds, EWorkMode::TV, EWorkMode::Favorites,
                           EWorkMode::Library, EWorkMode::Weather, EWorkMode::Books}) {
        nav.ChangeWorkMode(mode, -1);
        if (nav.CategoryModel()->ValidRows() > 0)
            nav.SelectCategoryRow(0);
        if (nav.ItemModel()->ValidRows() > 0)
            nav.SelectItemRow(0);
        // UpdateActions recomputes visibility, and processEvents lets it take effect before
        // isVisible is read.
        window->UpdateActions();
        QCoreApplication::processEvents();
        // Walks command indexes 0 to CommandCount - 1. A visible command without a handler fails
        // with its name and the mode number.
        for (size_t i = 0; i < CommandCount; ++i) {
            const auto command = ECommand(i);
            if (actions[command]->isVisible()) {
                EXPECT_TRUE(actions.HasHandler(command))
                    << CommandName(command).toStdString() << " in mode " << int(mode);
            }
        }
    }
    // Back in radio mode with a station selected, the commands to add and delete stations must be
    // visible.
    nav.ChangeWorkMode(EWorkMode::Radio, -1);
    SelectStationCategory(*window);
    nav.SelectItemRow(0);
    window->UpdateActions();
    QCoreApplication::processEvents();
    EXPECT_TRUE(actions[ECommand::ActAddRadio]->isVisible());
    EXPECT_TRUE(actions[ECommand::ActDeleteRadio]->isVisible());
    EXPECT_EQ(actions[ECommand::ActTempCelcium]->text(), QString::fromUtf8("°C"));
    EXPECT_EQ(actions[ECommand::ActTempFahrenheit]->text(), QString::fromUtf8("°F"));
    window->SetSessionEnding(true);
    window->close();
}

// The window's reports to the maker's service: a mode switch is reported while the user
// allows it, a newer version is offered once and opens the download page.
TEST(FrmMainTest, ReportsModeSwitchesAndOffersANewerVersion)
{
    TempHome home;
    TServiceReferenceServer service;
    // The service address is set before the window starts so its requests go to the local
    // reference server. The guard removes the variable when the test ends.
    qputenv("PLOXA_SERVICE_URL", service.BaseUrl().toUtf8());
    const auto restore = qScopeGuard([] { qunsetenv("PLOXA_SERVICE_URL"); });
    // The version reported by the server is one the window treats as newer than its own, as the
    // question asserted below shows.
    service.SetVersion(QStringLiteral("0.1.0.9999"));
    auto window = StartWindow();
    // Each change of send_usage_info is followed by ReloadIdentity before the next mode switch, so
    // the window acts on the new setting.
    window->Data().SetConfigInt("send_usage_info", 0);
    window->ServiceFeature().ReloadIdentity();
    // A predicate that is never true makes WaitFor a plain 300 ms pause. This lets requests
    // already in flight arrive before the count is taken.
    WaitFor([] { return false; }, 300);
    const auto sent = [&] { return service.Server().RequestsTo("/cms/modules/ploxa/service.php"); };
    const qsizetype before = sent().size();
    // This switch happens while reports are off and must not reach the server.
    window->Navigator().ChangeWorkMode(EWorkMode::Weather, -1);
    window->Data().SetConfigInt("send_usage_info", 1);
    window->ServiceFeature().ReloadIdentity();
    window->Navigator().ChangeWorkMode(EWorkMode::Radio, -1);
    // Waits for the report of the switch back to Radio, then pauses again so that a late extra
    // request would show in the exact count.
    ASSERT_TRUE(WaitFor([&] { return sent().size() > before; }, 10000));
    WaitFor([] { return false; }, 300);
    ASSERT_EQ(sent().size(), before + 1) << "the switch while reports were off was not sent";
    EXPECT_TRUE(sent().last().Target.contains("&name=change_work_mode&value=%30"));

    QStringList asked;
    window->Ask = [&](const QString& question) {
        asked << question;
        return true;
    };
    QList<QUrl> opened;
    // OpenAddress is replaced so the download page is recorded instead of opened.
    window->ServiceFeature().OpenAddress = [&](const QUrl& address) { opened << address; };
    auto* versionTimer = window->findChild<QTimer*>("VersionCheckTimer");
    ASSERT_TRUE(versionTimer);
    // Emitting the timer's timeout by hand starts a version check without waiting for the
    // interval.
    Q_EMIT versionTimer->timeout({});
    ASSERT_TRUE(WaitFor([&] { return !opened.isEmpty(); }, 10000));
    EXPECT_EQ(asked, QStringList{"There is new version of Ploxa avaliable. Do you want to download update?"});
    EXPECT_EQ(opened[0].toString(), service.BaseUrl() + "/downloads/");
    EXPECT_EQ(versionTimer->interval(), 14400000);

    // The same version again is not newer than itself: no question. The manager drops a
    // request for an address it is still fetching, so the first check must have left it.
    service.SetVersion(QStringLiteral(PLOXA_VERSION));
    asked.clear();
    ASSERT_TRUE(WaitFor([&] { return window->Workers().ServiceDownloadManager->Idle(); }, 10000));
    Q_EMIT versionTimer->timeout({});
    // Two requests to the version address mean the second check reached the server. The pause
    // after it lets the answer be handled before the questions are checked.
    ASSERT_TRUE(
        WaitFor([&] { return service.Server().RequestsTo("/downloads/version").size() == 2; }, 10000));
    WaitFor([] { return false; }, 300);
    EXPECT_TRUE(asked.isEmpty());
    window->SetSessionEnding(true);
    window->close();
}

// The gear opens the settings; what OK stores holds in the running window and after a
// restart, the autostart entry follows the box, and a new language asks for a restart.
TEST(FrmMainTest, SettingsAreStoredAppliedAndKeptAfterARestart)
{
    TempHome home;
    QTemporaryDir config;
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME points at a temporary directory so the autostart entry is written there. The
    // guard puts the previous value back.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", previous); });
    {
        auto window = StartWindow();
        QWidget* gear = window->findChild<QWidget*>("CaptionBar")->findChild<QWidget*>("Btnsettings");
        ASSERT_TRUE(gear);
        EXPECT_TRUE(gear->isVisible());
        QStringList asked;
        window->Ask = [&](const QString& question) {
            asked << question;
            return false;
        };
        // Executable and RunWindow stand in for the program path and the modal settings window.
        // RunWindow edits the controls, and returning true has the values stored as on OK.
        window->SettingsFeature().Executable = QStringLiteral("/opt/ploxa/ploxa");
        window->SettingsFeature().RunWindow = [&](TFrmSettings& settings) {
            // The value 5 lies below the accepted range, so 10 is stored, as the check after the
            // click shows.
            settings.findChild<QSpinBox*>("EddRSSRefreshFrequency")->setValue(5);
            settings.findChild<QCheckBox*>("CbxCloseConfirmation")->setChecked(false);
            settings.findChild<QCheckBox*>("CbxAutoStart")->setChecked(true);
            auto* language = settings.findChild<QComboBox*>("CmbUILanguage");
            // A result above 0 means the Russian entry is offered and is not the first one in the
            // box.
            const int russian = language->findData("rus");
            EXPECT_GT(russian, 0) << "the shipped languages are offered";
            language->setCurrentIndex(russian);
            return true;
        };
        // The click goes through the meta-object system and runs RunWindow at once, so the stored
        // values can be read right after it.
        QMetaObject::invokeMethod(gear, "click");
        EXPECT_EQ(window->Data().GetConfigInt("rss_refresh_frequency"), 10) << "limited to 10-6000";
        EXPECT_EQ(window->Data().GetConfigStr("ui_language"), "rus");
        EXPECT_EQ(asked, QStringList{"New UI language will be used after restarting application. Do you want "
                                     "to restart it right now?"});
        EXPECT_TRUE(QFile::exists(config.filePath("autostart/ploxa.desktop")));
        asked.clear();
        EXPECT_TRUE(window->close()) << "closing no longer asks";
        EXPECT_TRUE(asked.isEmpty());
    }
    // A second start in the same home and config directory reads the stored settings back into the
    // settings controls.
    auto window = StartWindow();
    bool opened = false;
    window->SettingsFeature().Executable = QStringLiteral("/opt/ploxa/ploxa");
    window->SettingsFeature().RunWindow = [&](TFrmSettings& settings) {
        opened = true;
        EXPECT_EQ(settings.findChild<QSpinBox*>("EddRSSRefreshFrequency")->value(), 10);
        EXPECT_FALSE(settings.findChild<QCheckBox*>("CbxCloseConfirmation")->isChecked());
        EXPECT_TRUE(settings.findChild<QCheckBox*>("CbxAutoStart")->isChecked());
        EXPECT_EQ(settings.findChild<QComboBox*>("CmbUILanguage")->currentData().toString(), "rus");
        // Unchecking autostart and confirming removes the desktop entry, which is checked after
        // OpenSettings returns.
        settings.findChild<QCheckBox*>("CbxAutoStart")->setChecked(false);
        return true;
    };
    window->SettingsFeature().OpenSettings();
    EXPECT_TRUE(opened);
    EXPECT_FALSE(QFile::exists(config.filePath("autostart/ploxa.desktop")));
    window->SetSessionEnding(true);
    window->close();
}

// Channels come in from an OPML file and from the account on the service: the commands add
// them to the database and the sync windows walk through login, download and the choice.
TEST(FrmMainTest, ChannelsArriveFromOpmlAndFromTheAccount)
{
    TempHome home;
    TServiceReferenceServer service;
    service.AddAccount("ann", "5EBE2294ECD0E0F08EAB7690D2A6EE69",
                       {{"http://account.example/one", "One"}, {"http://account.example/two", "Two"}});
    auto window = StartWindow();
    TSubscriptionsFeature& subscriptions = window->SubscriptionsFeature();
    QStringList told;
    subscriptions.ShowInformation = [&](const QString& message) { told << message; };
    QList<int> loaded;
    subscriptions.ChannelsAdded = [&](const QList<int>& ids) { loaded += ids; };
    // Counts the channel rows in the window's database.
    const auto count = [&] { return window->Data().ScalarInt("SELECT COUNT(*) FROM ploxa_rss_channel"); };
    const int before = count();

    QFile opml(home.File("other.opml"));
    ASSERT_TRUE(opml.open(QIODevice::WriteOnly));
    opml.write("<opml><body><outline text='Tech'><outline xmlUrl='http://a.example/rss'/>"
               "<outline xmlUrl='http://account.example/one'/></outline></body></opml>");
    opml.close();
    // ChooseImportFile returns the file instead of asking the user.
    subscriptions.ChooseImportFile = [&] { return opml.fileName(); };
    window->Actions()[ECommand::ActImportChannels]->trigger();
    // Both channels are added, and ChannelsAdded reports their two ids.
    EXPECT_EQ(told, QStringList{"Imported 2 RSS channels"});
    EXPECT_EQ(count(), before + 2);
    EXPECT_EQ(loaded.size(), 2);

    subscriptions.ServiceUrl = service.BaseUrl();
    // RunSyncWindow types a login with spaces around it and clicks Sync. It reports whether the
    // dialog was accepted within 10 seconds; the stored login checked later has no spaces.
    subscriptions.RunSyncWindow = [&](TFrmSync& account) {
        account.findChild<QLineEdit*>("EdtLogin")->setText(" ann ");
        account.findChild<QLineEdit*>("EdtPassword")->setText("secret");
        QMetaObject::invokeMethod(account.findChild<QPushButton*>("BtnSync"), "click");
        return WaitFor([&] { return account.result() == QDialog::Accepted; }, 10000);
    };
    TFrmSyncProc* progress = nullptr;
    // ShowSyncProgress keeps a pointer to the progress window and starts it. The test deletes that
    // window itself once the checks are done.
    subscriptions.ShowSyncProgress = [&](TFrmSyncProc& shown) {
        progress = &shown;
        shown.Start();
    };
    subscriptions.SynchronizeWithServer();
    ASSERT_TRUE(progress);
    ASSERT_TRUE(WaitFor([&] { return progress->Finished(); }, 15000));
    EXPECT_EQ(window->Data().GetConfigStr("ploxa_login"), "ann");
    // Locally there are before + 2 channels, one with the address of an account channel. The
    // account therefore grows by before + 1, from 2 to 2 + before + 1.
    EXPECT_EQ(service.Feeds("ann").size(), 2 + before + 1) << "the local channels were uploaded";
    const QList<TAccountFeed> offered = progress->Chosen();
    ASSERT_EQ(offered.size(), 1) << "only the account's channel missing here is offered";
    EXPECT_EQ(offered[0].Address, "http://account.example/two");
    // Clicking Import adds the offered channel, making before + 3 rows and three ids reported in
    // all.
    QMetaObject::invokeMethod(progress->findChild<QPushButton*>("BtnImport"), "click");
    EXPECT_EQ(count(), before + 3);
    EXPECT_EQ(loaded.size(), 3);
    delete progress;
    window->SetSessionEnding(true);
    window->close();
}

// Keys typed in the description page belong to the item list: characters go to its filter,
// Backspace takes one back, Space asks to mark the selection read.
TEST(FrmMainTest, KeysTypedInTheDescriptionPageGoToTheItemList)
{
    TempHome home;
    auto window = StartWindow();
    auto* page = window->findChild<QWidget*>("DescriptionView");
    ASSERT_TRUE(page);
    int markRead = 0;
    // Counts only MarkReadRequested signals whose argument is false; a true argument is ignored.
    QObject::connect(&window->Navigator(), &TNavigator::MarkReadRequested, [&](bool categories) {
        if (!categories)
            ++markRead;
    });
    const auto press = [&](int key, const QString& text) {
        // Sends the key press straight to the description page with no modifiers; text carries the
        // character typed.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(page, &event);
    };
    press(Qt::Key_R, "r");
    press(Qt::Key_O, "o");
    EXPECT_EQ(window->Navigator().ItemFilterText(), "ro");
    // A Backspace with no text removes the last character of the filter.
    press(Qt::Key_Backspace, QString());
    EXPECT_EQ(window->Navigator().ItemFilterText(), "r");
    press(Qt::Key_Space, " ");
    EXPECT_EQ(markRead, 1);
    window->SetSessionEnding(true);
    window->close();
}
