// Watched sites in the main window on the offscreen platform, against a page served on
// loopback: the add-site window stores a site, shows it in the favourites and checks it at
// once, learning its title silently; the site timer announces the next change in a
// notification window; the window refuses a blank name and completes a bare address.
#include "items/ploxafavoritecategory.h"
#include "items/ploxaobjects.h"
#include "items/ploxasite.h"
#include "shell/common/backgroundworkers.h"
#include "shell/common/shellactions.h"
#include "shell/frmmain.h"
#include "shell/lists/navigator.h"
#include "shell/notify/frmnotify.h"
#include "shell/sites/frmaddeditsite.h"
#include "storage/datamanager.h"
#include "support/temphome.h"
#include "support/testhttpserver.h"
#include "support/waitfor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>

namespace {

// Collects the visible top-level notification windows; hidden ones are skipped.
QList<TFrmNotify*> NotifyWindows()
{
    QList<TFrmNotify*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* notify = qobject_cast<TFrmNotify*>(widget); notify && notify->isVisible())
            found.append(notify);
    return found;
}

} // namespace

TEST(SitesWindowTest, AnAddedSiteIsLearntThenItsChangeAnnounced)
{
    TempHome home;
    // Guards page, which the server's handler reads while the test changes it.
    std::mutex lock;
    // The trailing 1 is the part of the page that changes later.
    QByteArray page = "<head><title>Shop front</title><meta name=\"description\" content=\"Prices\"></head>1";
    TTestHttpServer server(TTestHttpServer::EScheme::Http, [&](httplib::Server& http) {
        http.Get("/shop", [&](const httplib::Request&, httplib::Response& response) {
            std::lock_guard guard(lock);
            response.set_content(page.toStdString(), "text/html");
        });
    });
    TMainWindowOptions options;
    options.ImportCatalogue = false;
    options.RegisterHotKeys = false;
    options.CreateTray = false;
    auto window = std::make_unique<TFrmMain>(options);
    window->show();
    // Favourites mode, where the add-site command is visible.
    window->Navigator().ChangeWorkMode(EWorkMode::Favorites, -1);
    window->UpdateActions();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->Actions()[ECommand::ActAddSite]->isVisible());

    // The add-site window is modal, so its fields are filled and saved from a zero timer that runs
    // once trigger() has opened it.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        dialog->findChild<QLineEdit*>("EdtName")->setText("Shop");
        dialog->findChild<QLineEdit*>("EdtUrl")->setText(server.Url("/shop"));
        dialog->findChild<QCheckBox*>("CbxMonitorChanges")->setChecked(true);
        dialog->findChild<QPushButton*>("BtnSave")->click();
    });
    window->Actions()[ECommand::ActAddSite]->trigger();
    // After saving, the new site is selected in the favourites' Sites category.
    TPloxaCustomItem* selected = window->Navigator().SelectedItem();
    ASSERT_TRUE(selected);
    ASSERT_EQ(selected->Kind(), EItemKind::Site);
    auto* site = static_cast<TPloxaSite*>(selected);
    EXPECT_EQ(window->Navigator().SelectedCategory()->Id, FavoriteCategory::Sites);
    EXPECT_TRUE(site->MonitorChanges);

    // A new site is checked at once; the first check only learns the page.
    ASSERT_TRUE(WaitFor([&] { return site->MetaTitle == "Shop front"; }, 20000));
    EXPECT_EQ(site->Description, "Prices");
    // The first check stores one history row and shows no notice.
    EXPECT_EQ(
        window->Data().ScalarInt("SELECT COUNT(*) FROM ploxa_site_history WHERE site_id = ?", {site->Id}), 1);
    EXPECT_TRUE(NotifyWindows().isEmpty());

    {
        std::lock_guard guard(lock);
        // The 1 becomes 2, so the next check sees a change.
        page.replace("1", "2");
    }
    // A page still being fetched is not queued twice: the next check waits for the first.
    TDownloadManager& sites = *window->Workers().SiteDownloadManager;
    ASSERT_TRUE(WaitFor([&] { return sites.Idle(); }, 20000));
    auto* timer = window->findChild<QTimer*>("TimerSitesRefresh");
    ASSERT_TRUE(timer);
    // Starting the site timer with a zero interval runs the check at once.
    timer->start(0);
    ASSERT_TRUE(WaitFor([] { return !NotifyWindows().isEmpty(); }, 20000));
    // The notice names the site and carries its address.
    EXPECT_EQ(NotifyWindows().first()->Caption(), "Changed: Shop");
    EXPECT_EQ(NotifyWindows().first()->Address(), server.Url("/shop"));
    window->SetSessionEnding(true);
    window->close();
    EXPECT_TRUE(NotifyWindows().isEmpty()) << "closing the program closes its notices";
}

TEST(SitesWindowTest, TheSiteWindowChecksNameAndAddress)
{
    TempHome home;
    TDataManager db(nullptr, home.Path(), 1033);
    struct TCase
    {
        QString Name;
        QString Url;
        QString Problem;
        QString Stored;
    };
    const TCase cases[] = {
        {"   ", "http://a.invalid/", "Please specify name", ""},
        {"A", "  ", "Please specify url", ""},
        {"B", "b.invalid/page", "", "http://b.invalid/page"},
        {"C", "see https://c.invalid", "", "see https://c.invalid"},
    };
    for (const TCase& c : cases) {
        TFrmAddEditSite dialog(db, nullptr);
        dialog.SetFields(c.Name, c.Url, {}, false);
        EXPECT_EQ(dialog.Save(), c.Problem.isEmpty()) << c.Name.toStdString();
        EXPECT_EQ(dialog.Problem(), c.Problem);
        if (c.Problem.isEmpty()) {
            EXPECT_EQ(db.ScalarStr("SELECT url FROM ploxa_site WHERE id = ?", {dialog.SiteId()}), c.Stored);
        }
    }
    EXPECT_EQ(db.ScalarInt("SELECT COUNT(*) FROM ploxa_site"), 2);
}
