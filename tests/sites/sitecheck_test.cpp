// The site check through the site download manager against a loopback server: metadata,
// the first check learning the page silently, changes announced once, failures changing
// nothing.
#include "items/ploxaobjects.h"
#include "items/ploxasite.h"
#include "net/downloadmanager.h"
#include "sites/sitecheck.h"
#include "storage/datamanager.h"
#include "storage/sitestore.h"
#include "support/temphome.h"
#include "support/testhttpserver.h"
#include "support/waitfor.h"

#include <QDir>

#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>

namespace {

class SiteCheckTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so Home, Lock and Page exist before Server, whose
    // handler captures this and serves the current Page for /site under Lock from the server's own
    // thread.
    SiteCheckTest()
        : Server(TTestHttpServer::EScheme::Http, [this](httplib::Server& server) {
              server.Get("/site", [this](const httplib::Request&, httplib::Response& response) {
                  std::lock_guard guard(Lock);
                  response.set_content(Page.toStdString(), "text/html");
              });
          })
    {
        Db = std::make_unique<TDataManager>(nullptr, Home.Path(), 1033);
        // With synchronous off, SQLite skips syncing to disk; the home is thrown away after each
        // test, so durability does not matter here.
        Db->Exec(QStringLiteral("PRAGMA synchronous = OFF"));
        Registry = std::make_unique<TPloxaObjects>(*Db);
        // The temp folder is created before the download manager is handed its path.
        QDir().mkpath(Home.Path() + "temp");
        Manager = std::make_unique<TDownloadManager>(Home.Path() + "temp/");
        Manager->SetMaxJobs(3);
        Manager->SetSyncCallbacks(true);
        // The check is built last because it is handed references to the database, the registry
        // and the manager.
        Check = std::make_unique<TSiteCheck>(*Db, *Registry, *Manager);
        // Every finished check lands in Results; CheckOnce waits on this list growing, so without
        // this hook every wait would only time out.
        Check->Checked = [this](const TSiteCheckResult& result) { Results.append(result); };
        // Only the caption is kept, and it is what the tests compare.
        Check->AnnounceChange = [this](TPloxaSite*, const QString& caption) { Notices.append(caption); };
    }
    // Manager is reset before Check, unlike the reverse of declaration order, and Db goes last
    // since every other object was given it; Server and Home are destroyed after this body.
    ~SiteCheckTest() override
    {
        Manager.reset();
        Check.reset();
        Registry.reset();
        Db.reset();
    }

    // Takes the same lock as the server's handler, so a request never reads a half-assigned page.
    void Serve(const QByteArray& page)
    {
        std::lock_guard guard(Lock);
        Page = page;
    }

    // Registers a site named Watched at the server's URL with no change rules, then loads it; that
    // name is what later appears in the caption Changed: Watched.
    TPloxaSite* AddSite(const QString& path, bool monitor)
    {
        return Check->LoadSite(Db->GetOrAddSite("Watched", Server.Url(path), {}, monitor));
    }

    // Counts results before starting, so only a new one ends the wait; on timeout the expectation
    // fails and the last older result is returned, or a default one when there is none.
    TSiteCheckResult CheckOnce(TPloxaSite* site)
    {
        const auto before = Results.size();
        Check->RefreshSites(false, site);
        EXPECT_TRUE(WaitFor([&] { return Results.size() > before; }, 10000));
        return Results.value(Results.size() - 1);
    }

    // Reads the stored history row count afresh from the database on each call.
    int History(const TPloxaSite* site) { return TSiteStore(*Db).HistoryCount(site->Id); }

    TempHome Home;
    // Guards Page, which the test thread writes and the server thread reads.
    std::mutex Lock;
    QByteArray Page;
    TTestHttpServer Server;
    std::unique_ptr<TDataManager> Db;
    std::unique_ptr<TPloxaObjects> Registry;
    std::unique_ptr<TDownloadManager> Manager;
    std::unique_ptr<TSiteCheck> Check;
    QList<TSiteCheckResult> Results;
    QStringList Notices;
};

} // namespace

TEST_F(SiteCheckTest, TheFirstCheckLearnsThePageAndEveryLaterChangeIsAnnouncedOnce)
{
    Serve("<head><title>Shop</title><meta name=\"description\" content=\"Prices\"></head><body>1</body>");
    TPloxaSite* site = AddSite("/site", true);
    ASSERT_TRUE(site);

    // The first check reads metadata into the result, the site and its row, yields a 32-character
    // upper-case digest, and counts as changed, yet announces nothing; one history row is written.
    TSiteCheckResult first = CheckOnce(site);
    EXPECT_TRUE(first.Error.isEmpty()) << first.Error.toStdString();
    EXPECT_EQ(first.Meta.Title, "Shop");
    EXPECT_EQ(site->MetaTitle, "Shop");
    EXPECT_EQ(site->Description, "Prices");
    EXPECT_EQ(Db->ScalarStr("SELECT meta_title FROM ploxa_site WHERE id = ?", {site->Id}), "Shop");
    EXPECT_EQ(first.Digest.size(), 32);
    EXPECT_EQ(first.Digest, first.Digest.toUpper());
    EXPECT_TRUE(first.Changed);
    EXPECT_FALSE(first.Notified);
    EXPECT_EQ(History(site), 1);

    // The same page again: no change, no new row, no notice.
    const TSiteCheckResult same = CheckOnce(site);
    EXPECT_FALSE(same.Changed);
    EXPECT_EQ(History(site), 1);
    EXPECT_TRUE(Notices.isEmpty());

    // A page without its head keeps what was learnt; its change is still a change.
    Serve("<body>2</body>");
    // The one change is announced exactly once and adds a second history row.
    const TSiteCheckResult changed = CheckOnce(site);
    EXPECT_TRUE(changed.Changed);
    EXPECT_TRUE(changed.Notified);
    EXPECT_EQ(Notices, QStringList({"Changed: Watched"}));
    EXPECT_EQ(site->MetaTitle, "Shop");
    EXPECT_EQ(History(site), 2);
}

TEST_F(SiteCheckTest, UnmonitoredSitesAndFailedDownloadsWriteNoHistory)
{
    // An unmonitored site still has its metadata read, but gets no digest and no history.
    Serve("<title>Plain</title>");
    TPloxaSite* plain = AddSite("/site", false);
    const TSiteCheckResult result = CheckOnce(plain);
    EXPECT_EQ(result.Meta.Title, "Plain");
    EXPECT_TRUE(result.Digest.isEmpty());
    EXPECT_EQ(History(plain), 0);

    // A 404 answer yields an error and leaves history and metadata untouched.
    TPloxaSite* missing = AddSite("/status/404", true);
    const TSiteCheckResult failed = CheckOnce(missing);
    EXPECT_FALSE(failed.Error.isEmpty());
    EXPECT_EQ(History(missing), 0);
    EXPECT_TRUE(missing->MetaTitle.isEmpty());

    // A file far larger than a page is refused, not read.
    TPloxaSite* huge = AddSite(QStringLiteral("/bytes/%1").arg(TSiteCheck::MaxPageBytes + 1), true);
    EXPECT_FALSE(CheckOnce(huge).Error.isEmpty());
    EXPECT_EQ(History(huge), 0);
    // No site in this whole test announced anything.
    EXPECT_TRUE(Notices.isEmpty());
}
