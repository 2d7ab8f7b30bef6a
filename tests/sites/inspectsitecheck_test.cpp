// ploxa-inspect site-check: the JSON of a first, an unchanged and a changed check, and of a
// page that failed to load.
#include "support/temphome.h"
#include "support/testhttpserver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>

namespace {
// Runs ploxa-inspect site-check from PLOXA_PROGRAM_DIR, waits up to 60000 ms, hands back the exit
// code and parses standard output as a JSON object; output that is not a JSON object gives an
// empty object.
QJsonObject SiteCheck(const QStringList& args, int& exitCode)
{
    QProcess process;
    process.start(qEnvironmentVariable("PLOXA_PROGRAM_DIR") + QStringLiteral("/ploxa-inspect"),
                  QStringList{QStringLiteral("site-check")} + args);
    EXPECT_TRUE(process.waitForFinished(60000));
    exitCode = process.exitCode();
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}
} // namespace

TEST(InspectSiteCheckTest, PrintsWhatEachCheckLearnt)
{
    TempHome home;
    // The server answers on its own threads, so the page body is read and changed under this lock.
    std::mutex lock;
    QByteArray page = "<head><title>Board</title><meta name=\"keywords\" content=\"k\"></head>1";
    TTestHttpServer server(TTestHttpServer::EScheme::Http, [&](httplib::Server& http) {
        http.Get("/board", [&](const httplib::Request&, httplib::Response& response) {
            std::lock_guard guard(lock);
            response.set_content(page.toStdString(), "text/html");
        });
    });
    int exitCode = -1;
    // The arguments are the home directory, the page URL and --monitor.
    const QJsonObject first = SiteCheck({home.Path(), server.Url("/board"), "--monitor"}, exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(first.value("title").toString(), "Board");
    EXPECT_EQ(first.value("keywords").toString(), "k");
    // The digest is a 32-character string.
    EXPECT_EQ(first.value("digest").toString().size(), 32);
    EXPECT_TRUE(first.value("changed").toBool());
    // The first check reports a change but no notification.
    EXPECT_FALSE(first.value("notified").toBool());
    EXPECT_TRUE(first.value("error").isNull());

    // A second check of the same URL, without --monitor, reuses the same id and sees no change.
    const QJsonObject same = SiteCheck({home.Path(), server.Url("/board")}, exitCode);
    EXPECT_EQ(same.value("id").toInt(), first.value("id").toInt());
    EXPECT_FALSE(same.value("changed").toBool());

    {
        std::lock_guard guard(lock);
        // The page holds only one "1", so this changes just the trailing body text.
        page.replace("1", "2");
    }
    const QJsonObject changed = SiteCheck({home.Path(), server.Url("/board")}, exitCode);
    EXPECT_TRUE(changed.value("changed").toBool());
    // Only the check that saw the changed page reports a notification.
    EXPECT_TRUE(changed.value("notified").toBool());
    EXPECT_NE(changed.value("digest").toString(), first.value("digest").toString());

    // The server defines only /board, so this path fails: exit code 1, an error text and a null
    // digest.
    const QJsonObject failed = SiteCheck({home.Path(), server.Url("/status/500"), "--monitor"}, exitCode);
    EXPECT_EQ(exitCode, 1);
    EXPECT_FALSE(failed.value("error").toString().isEmpty());
    EXPECT_FALSE(failed.value("changed").toBool());
    EXPECT_TRUE(failed.value("digest").isNull());
}
