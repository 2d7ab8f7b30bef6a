// The feeds mode in the main window on the offscreen platform, against feeds served on
// loopback: the refresh timer brings new articles into the list, the mark-read paths lower
// the counters, a keyword rule opens a notification window, a podcast channel downloads its
// new episodes by itself, and the add-channel window subscribes.
#include "items/ploxaobjects.h"
#include "items/ploxarssarticle.h"
#include "items/ploxarsschannel.h"
#include "platform/singleinstance.h"
#include "shell/common/backgroundworkers.h"
#include "shell/common/openrouting.h"
#include "shell/common/shellactions.h"
#include "shell/frmmain.h"
#include "shell/lists/itemlistmodel.h"
#include "shell/lists/navigator.h"
#include "shell/lists/rowcontent.h"
#include "shell/notify/frmnotify.h"
#include "storage/datamanager.h"
#include "storage/feedstore.h"
#include "support/temphome.h"
#include "support/testhttpserver.h"
#include "support/waitfor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <mutex>

namespace {

// Milliseconds that WaitFor gets for anything that needs a network fetch or a pass of the window's
// workers.
constexpr int Slow = 20000;

struct TEpisode
{
    // The description defaults to "text", and an empty enclosure means the item gets no enclosure
    // element.
    TEpisode(QString title, QString description = QStringLiteral("text"), QString enclosure = {})
        : Title(std::move(title)), Description(std::move(description)), Enclosure(std::move(enclosure))
    {
    }
    QString Title;
    QString Description;
    QString Enclosure; // an audio enclosure address, or none
};

QByteArray Rss(const QString& title, const QList<TEpisode>& items)
{
    QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><rss version=\"2.0\"><channel>"
                       "<title>%1</title><link>http://site.invalid/</link><description>d</description>")
            .arg(title);
    for (const TEpisode& item : items) {
        // Both %1 places take the title, and %2 takes the description.
        xml += QStringLiteral("<item><title>%1</title><link>http://site.invalid/%1</link>"
                              "<description>%2</description>")
                   .arg(item.Title.toHtmlEscaped(), item.Description.toHtmlEscaped());
        if (!item.Enclosure.isEmpty())
            xml += QStringLiteral("<enclosure url=\"%1\" length=\"3000\" type=\"audio/mpeg\"/>")
                       .arg(item.Enclosure.toHtmlEscaped());
        xml += QStringLiteral("</item>");
    }
    return (xml + QStringLiteral("</channel></rss>")).toUtf8();
}

class FeedsWindowTest : public ::testing::Test
{
protected:
    // Serves "/feed/<name>" from Feeds. The handler runs on a server thread, so it reads the map
    // under Lock, and a name that is not served yet gets a 404.
    FeedsWindowTest()
        : Server(TTestHttpServer::EScheme::Http, [this](httplib::Server& server) {
              server.Get(R"(/feed/(.*))",
                         [this](const httplib::Request& request, httplib::Response& response) {
                             std::lock_guard guard(Lock);
                             const auto found = Feeds.find(request.matches[1].str());
                             if (found == Feeds.end()) {
                                 response.status = 404;
                                 return;
                             }
                             response.set_content(found->second.toStdString(), "application/rss+xml");
                         });
          })
    {
    }

    // This body runs before any member is destroyed, so the window is closed while the server and
    // the home still exist; the session-ending flag is set before the close.
    ~FeedsWindowTest() override
    {
        if (Window) {
            Window->SetSessionEnding(true);
            Window->close();
        }
    }

    // Replacing a body under the lock lets a test change a feed between refreshes, and the next
    // request gets the new body.
    void Serve(const std::string& name, const QByteArray& body)
    {
        std::lock_guard guard(Lock);
        Feeds[name] = body;
    }

    // A channel row stored before the window starts, as a home where it is subscribed.
    int Subscribe(const std::string& name, const QString& rule = {}, bool autoDownload = false)
    {
        // Adds the "/feed/" prefix so the channel is fetched from the route that Feeds answers.
        return SubscribeAt(QStringLiteral("/feed/") + QString::fromStdString(name), rule, autoDownload);
    }
    int SubscribeAt(const QString& path, const QString& rule = {}, bool autoDownload = false)
    {
        // A separate data manager writes the channel row straight into the home's database before
        // the window opens and reads it; this manager goes away at the end of the method.
        TDataManager db(nullptr, Home.Path(), 1033);
        TRssChannelRecord record;
        record.RssUrl = Server.Url(path);
        record.NotificationRule = rule;
        record.RefreshFrequency = 0;
        const int id = db.AddRssChannel(record);
        // Automatic media download is stored as its own setting, through the feed store on the
        // same data manager.
        if (autoDownload)
            TFeedStore(db).SetAutoMediaDownload(id, true);
        return id;
    }

    // The window in the feeds mode with the channel selected.
    TPloxaRSSChannel* StartWithChannel(int channelId)
    {
        // Catalogue import, global hot keys and the tray are turned off for the window.
        TMainWindowOptions options;
        options.ImportCatalogue = false;
        options.RegisterHotKeys = false;
        options.CreateTray = false;
        Window = std::make_unique<TFrmMain>(options);
        Window->show();
        // The channel comes from the item registry the window filled at start. An id with no
        // channel, such as 0, gives null and leaves the mode and the selection as they are.
        auto* channel = static_cast<TPloxaRSSChannel*>(ItemRegistry->FeedChannelList.FindById(channelId));
        if (channel) {
            Window->Navigator().ChangeWorkMode(EWorkMode::Feeds, channelId);
            Window->Navigator().RenderCategories(channelId);
        }
        // Lets the queued events from the start and from the selection run before the test goes
        // on.
        QCoreApplication::processEvents();
        return channel;
    }

    // What the refresh timer does when it fires.
    void FireRefreshTimer()
    {
        // A feed still being fetched is not queued twice: the next refresh waits for the last.
        for (TDownloadManager* manager : {Window->Workers().FeedRefreshDownloadManager.get(),
                                          Window->Workers().FeedFetchDownloadManager.get()})
            ASSERT_TRUE(WaitFor([&] { return manager->Idle(); }, Slow));
        // Restarting the named refresh timer with a zero interval makes it fire on the next pass
        // of the event loop. A failed assertion here returns only from this helper, not from the
        // test.
        auto* timer = Window->findChild<QTimer*>(QStringLiteral("RSSRefreshTimer"));
        ASSERT_TRUE(timer);
        timer->start(0);
    }

    TNavigator& Nav() const { return Window->Navigator(); }
    // Runs a scalar query on the window's own database, with the channel id as the only bound
    // value.
    int Stored(const QString& sql, int channelId) const { return Window->Data().ScalarInt(sql, {channelId}); }

    // Members are destroyed in reverse order: the window first, then the server, then the feed map
    // and its lock, and the home last.
    TempHome Home;
    std::mutex Lock;
    std::map<std::string, QByteArray> Feeds;
    TTestHttpServer Server;
    std::unique_ptr<TFrmMain> Window;
};

// Collects only the visible top-level notification windows, so a closed one is not counted.
QList<TFrmNotify*> NotifyWindows()
{
    QList<TFrmNotify*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* notify = qobject_cast<TFrmNotify*>(widget); notify && notify->isVisible())
            found.append(notify);
    return found;
}

} // namespace

TEST_F(FeedsWindowTest, TheRefreshTimerBringsNewArticlesIntoTheList)
{
    // Two items give two rows and two unread articles, and the channel takes its name from the
    // feed title.
    Serve("news", Rss("News", {{"one"}, {"two"}}));
    TPloxaRSSChannel* channel = StartWithChannel(Subscribe("news"));
    ASSERT_TRUE(channel);
    EXPECT_EQ(Nav().SelectedCategory(), channel);

    FireRefreshTimer();
    ASSERT_TRUE(WaitFor([&] { return Nav().ItemModel()->ValidRows() == 2; }, Slow));
    EXPECT_EQ(channel->Name, "News");
    EXPECT_EQ(channel->UnreadCount.load(), 2);

    // The new feed repeats "one" and "two" and adds "three". The list grows by one to three rows,
    // so known articles are not added again, and the stored counter matches the one in memory.
    Serve("news", Rss("News", {{"three"}, {"one"}, {"two"}}));
    FireRefreshTimer();
    ASSERT_TRUE(WaitFor([&] { return Nav().ItemModel()->ValidRows() == 3; }, Slow));
    EXPECT_EQ(channel->UnreadCount.load(), 3);
    EXPECT_EQ(Stored("SELECT unread_childs_count FROM ploxa_rss_channel WHERE id = ?", channel->Id), 3);
    // The one-slot notice reaches the status bar on the scheduler's next tick.
    EXPECT_TRUE(WaitFor([&] { return Window->StatusText().contains("New article downloaded"); }, Slow))
        << Window->StatusText().toStdString();
}

TEST_F(FeedsWindowTest, EveryMarkReadPathLowersTheCounters)
{
    // Four unread articles; the paths below lower the count from 4 to 3, then to 2, then to 0,
    // both in memory and in the database.
    Serve("news", Rss("News", {{"a"}, {"b"}, {"c"}, {"d"}}));
    TPloxaRSSChannel* channel = StartWithChannel(Subscribe("news"));
    ASSERT_TRUE(channel);
    FireRefreshTimer();
    ASSERT_TRUE(WaitFor([&] { return Nav().ItemModel()->ValidRows() == 4; }, Slow));
    const QString unreadSql =
        QStringLiteral("SELECT unread_childs_count FROM ploxa_rss_channel WHERE id = ?");

    // The command on the selected article; the selection walks on to the next row.
    Nav().SelectItemRow(0);
    // The actions are updated and events processed so the article command's visibility follows the
    // new selection.
    Window->UpdateActions();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Window->Actions()[ECommand::ActMarkRSSArticleRead]->isVisible());
    Window->Actions()[ECommand::ActMarkRSSArticleRead]->trigger();
    EXPECT_EQ(channel->UnreadCount.load(), 3);
    EXPECT_EQ(Stored(unreadSql, channel->Id), 3);
    // After row 0 is marked, the selection is the article at row 1.
    EXPECT_EQ(Nav().ItemModel()->ItemAt(1), Nav().SelectedItem());

    // Space in the item list marks the current row and moves on again.
    QWidget* items = Window->findChild<QWidget*>(QStringLiteral("GridItems"));
    // The key event goes straight to the list widget, so no focus is needed; it marks the article
    // at row 1, and the selection lands on row 2.
    ASSERT_TRUE(items);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(items, &space);
    EXPECT_EQ(channel->UnreadCount.load(), 2);
    EXPECT_EQ(Nav().ItemModel()->ItemAt(2), Nav().SelectedItem());

    // The channel command marks the rest.
    Window->Actions()[ECommand::ActMarkRSSChannelRead]->trigger();
    // Marks the two remaining articles, after which all four are stored as read.
    EXPECT_EQ(channel->UnreadCount.load(), 0);
    EXPECT_EQ(Stored(unreadSql, channel->Id), 0);
    EXPECT_EQ(
        Stored("SELECT COUNT(*) FROM ploxa_rss_article WHERE channel_id = ? AND is_read = 1", channel->Id),
        4);
}

TEST_F(FeedsWindowTest, AKeywordMatchOpensANotificationWindow)
{
    // The rule "release 2.0" matches the first item, with "release" in its title and "2.0" in its
    // description; the second item contains neither word.
    Serve("news", Rss("News", {{"New release", "version 2.0 is out"}, {"Other", "nothing"}}));
    TPloxaRSSChannel* channel = StartWithChannel(Subscribe("news", QStringLiteral("release 2.0")));
    ASSERT_TRUE(channel);
    FireRefreshTimer();
    ASSERT_TRUE(WaitFor([] { return !NotifyWindows().isEmpty(); }, Slow));
    const QList<TFrmNotify*> windows = NotifyWindows();
    ASSERT_EQ(windows.size(), 1);
    TFrmNotify* notice = windows.first();
    // The caption quotes the rule and names the channel, and the address is the article's link as
    // Rss builds it.
    EXPECT_EQ(notice->Caption(), "\"release 2.0\" in News");
    EXPECT_EQ(notice->Address(), "http://site.invalid/New release");
    EXPECT_EQ(notice->size(), QSize(TFrmNotify::ClientWidth, TFrmNotify::ClientHeight));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The window has its fixed client size and sits in the bottom-right corner of the primary
    // screen's available area.
    EXPECT_EQ(notice->geometry().bottomRight(), area.bottomRight());
    // Announced once: the matching article is read, the other one is not.
    ASSERT_TRUE(WaitFor([&] { return channel->Children.Count() == 2; }, Slow));
    // Once both articles are in, one of the two stays unread, because the matched one was marked
    // read.
    EXPECT_EQ(channel->UnreadCount.load(), 1);
    notice->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(NotifyWindows().isEmpty());

    // An unchanged refresh announces nothing again.
    const auto requests = Server.Requests().size();
    // The request count taken before the refresh shows when the new fetch has reached the server.
    FireRefreshTimer();
    ASSERT_TRUE(WaitFor([&] { return Server.Requests().size() > requests; }, Slow));
    // Its result is ignored: it only gives a window one second to appear before the check that
    // none did.
    WaitFor([] { return !NotifyWindows().isEmpty(); }, 1000);
    EXPECT_TRUE(NotifyWindows().isEmpty());
}

TEST_F(FeedsWindowTest, APodcastChannelDownloadsItsNewEpisodesAndPlaysThem)
{
    // Two 3000-byte audio addresses that differ only in their n parameter, so each episode has its
    // own download.
    const QString first = Server.Url(QStringLiteral("/bytes/3000?type=audio/mpeg&n=1"));
    const QString second = Server.Url(QStringLiteral("/bytes/3000?type=audio/mpeg&n=2"));
    Serve("cast", Rss("Cast", {{"Episode 1", "e1", first}}));
    // The channel is stored with automatic media download turned on.
    TPloxaRSSChannel* channel = StartWithChannel(Subscribe("cast", {}, true));
    ASSERT_TRUE(channel);
    FireRefreshTimer();
    ASSERT_TRUE(WaitFor([&] { return Nav().ItemModel()->ValidRows() == 1; }, Slow));
    auto* old = static_cast<TPloxaRSSArticle*>(Nav().ItemModel()->ItemAt(0));
    // The back catalogue of a new subscription is not fetched by itself.
    EXPECT_FALSE(old->Downloading || old->DownloadQueued);

    Serve("cast", Rss("Cast", {{"Episode 2", "e2", second}, {"Episode 1", "e1", first}}));
    FireRefreshTimer();
    // The second feed puts Episode 2 ahead of Episode 1, and only the new one is expected to start
    // downloading.
    ASSERT_TRUE(WaitFor([&] { return Nav().ItemModel()->ValidRows() == 2; }, Slow));
    TPloxaRSSArticle* episode = nullptr;
    // The episode is found by name in a snapshot of the children, since its row in the list is not
    // fixed.
    for (TPloxaCustomItem* child : channel->Children.Snapshot())
        if (child->Name == "Episode 2")
            episode = static_cast<TPloxaRSSArticle*>(child);
    ASSERT_TRUE(episode);
    ASSERT_TRUE(WaitFor([&] { return episode->IsMediaDownloaded() && !episode->Downloading; }, Slow));
    // The file holds the 3000 bytes and is named from the channel title, the episode title and the
    // article id, giving "Cast - Episode 2 - <id>.mp3".
    EXPECT_EQ(QFileInfo(episode->GetMediaFileName()).size(), 3000);
    EXPECT_TRUE(
        episode->GetMediaFileName().endsWith(QStringLiteral("Cast - Episode 2 - %1.mp3").arg(episode->Id)));
    EXPECT_FALSE(old->IsMediaDownloaded());

    // The downloaded episode can be played and saved; the old one can be downloaded on command.
    Nav().SelectItemRow(Nav().ItemModel()->ValidRows() > 0 && Nav().ItemModel()->ItemAt(0) == episode ? 0
                                                                                                      : 1);
    // With the downloaded episode selected, the play and save commands become visible.
    Window->UpdateActions();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Window->Actions()[ECommand::ActPlay]->isVisible());
    EXPECT_TRUE(Window->Actions()[ECommand::ActSaveAudioPodcastAs]->isVisible());
    // Picks whichever of the two rows holds the old episode; the download command then fetches it
    // on demand.
    Nav().SelectItemRow(Nav().ItemModel()->ItemAt(0) == old ? 0 : 1);
    Window->UpdateActions();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Window->Actions()[ECommand::ActDownloadRSSArticleMedia]->isVisible());
    Window->Actions()[ECommand::ActDownloadRSSArticleMedia]->trigger();
    EXPECT_TRUE(WaitFor([&] { return old->IsMediaDownloaded() && !old->Downloading; }, Slow));
}

TEST_F(FeedsWindowTest, TheAddChannelWindowSubscribesAndFetches)
{
    Serve("added", Rss("Added feed", {{"x"}}));
    // Id 0 has no channel, so the window starts without a selection; the mode is then switched to
    // feeds with -1 as the category.
    StartWithChannel(0);
    Nav().ChangeWorkMode(EWorkMode::Feeds, -1);
    Window->UpdateActions();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Window->Actions()[ECommand::ActAddRSS]->isVisible());
    QString problem;
    // The single shot is expected to run while the modal add window is open inside trigger(); it
    // fills in the address and saves. If no modal window is active at that moment, it records the
    // problem instead.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) {
            problem = "no dialog";
            return;
        }
        dialog->findChild<QLineEdit*>(QStringLiteral("EdtUrl"))
            ->setText(Server.Url(QStringLiteral("/feed/added")));
        dialog->findChild<QPushButton*>(QStringLiteral("BtnSave"))->click();
    });
    Window->Actions()[ECommand::ActAddRSS]->trigger();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    // After saving, the new channel is the selected category, and it gets its name and one row
    // once its first fetch is done.
    TPloxaCustomItem* channel = Nav().SelectedCategory();
    ASSERT_TRUE(channel);
    ASSERT_EQ(channel->Kind(), EItemKind::RSSChannel);
    EXPECT_TRUE(
        WaitFor([&] { return channel->Name == "Added feed" && Nav().ItemModel()->ValidRows() == 1; }, Slow));
}

TEST_F(FeedsWindowTest, AFeedAskingForCredentialsGetsThemFromTheLoginWindow)
{
    // The channel's address is the "/auth" path with a user and a password in its query.
    TPloxaRSSChannel* channel =
        StartWithChannel(SubscribeAt(QStringLiteral("/auth?user=me&password=secret")));
    ASSERT_TRUE(channel);

    int asked = 0;
    QTimer answer;
    // Polls every 20 ms for the login window by its object name, then counts the answer, fills in
    // both fields and confirms.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != "FrmRSSLogin")
            return;
        ++asked;
        dialog->findChild<QLineEdit*>(QStringLiteral("EdtLogin"))->setText("me");
        dialog->findChild<QLineEdit*>(QStringLiteral("EdtPassword"))->setText("secret");
        dialog->findChild<QPushButton*>(QStringLiteral("BtnOk"))->click();
    });
    answer.start(20);
    FireRefreshTimer();
    // The wait ends once any request to "/auth" carries an Authorization header, which happens
    // after the credentials from the login window have been sent.
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const auto& request : Server.RequestsTo("/auth"))
                if (!request.Header("Authorization").isEmpty())
                    return true;
            return false;
        },
        Slow));
    // The login window was answered once, the credentials are kept on the channel, and the login
    // is stored in its row.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(channel->AuthLogin, "me");
    EXPECT_EQ(channel->AuthPassword, "secret");
    EXPECT_EQ(
        Stored(QStringLiteral("SELECT COUNT(*) FROM ploxa_rss_channel WHERE auth_login = 'me' AND id = ?"),
               channel->Id),
        1);
}

TEST_F(FeedsWindowTest, AFailedRefreshShowsItsErrorOnTheChannelUntilTheNextSuccess)
{
    // "later" is not in Feeds yet, so the first fetch gets a 404.
    TPloxaRSSChannel* channel = StartWithChannel(Subscribe("later"));
    ASSERT_TRUE(channel);
    FireRefreshTimer();
    ASSERT_TRUE(WaitFor([&] { return !channel->RefreshError.isEmpty(); }, Slow));
    EXPECT_TRUE(channel->RefreshError.contains("404")) << channel->RefreshError.toStdString();
    // The error adds one extra line to the channel's row, and no articles arrive.
    EXPECT_EQ(RowExtraLines(channel, true), 1);
    EXPECT_EQ(channel->TotalCount.load(), 0);

    // Once the feed is served, the next successful refresh clears both the error and the extra
    // line.
    Serve("later", Rss("Later", {{"first"}}));
    FireRefreshTimer();
    ASSERT_TRUE(WaitFor([&] { return channel->RefreshError.isEmpty() && channel->Name == "Later"; }, Slow));
    EXPECT_EQ(RowExtraLines(channel, true), 0);
}

// A page another start sends (message code 10): each feed it announces is subscribed and
// fetched; one already subscribed is shown, not subscribed twice.
TEST_F(FeedsWindowTest, APageFromAnotherStartSubscribesItsFeedsOnce)
{
    // Both feeds are served so that each announced channel can be fetched.
    Serve("first", Rss("First feed", {{"a"}}));
    Serve("second", Rss("Second feed", {{"b"}}));
    StartWithChannel(0);
    const QString first = Server.Url(QStringLiteral("/feed/first"));
    const QString second = Server.Url(QStringLiteral("/feed/second"));
    const QString page = QStringLiteral("<html><head>"
                                        "<link rel=\"alternate\" type=\"application/rss+xml\" href=\"%1\">"
                                        "<link rel=\"alternate\" type=\"application/rss+xml\" href=\"%2\">"
                                        "</head></html>")
                             .arg(first, second);
    // The page's two alternate links of type application/rss+xml are the feeds to subscribe, and
    // both channel rows exist as soon as the call returns.
    Window->OpenArguments(OpenArgumentsOfMessage(TSingleInstance::CopyDataAddFeed, page.toUtf8()));
    TFeedStore store(Window->Data());
    const int firstId = store.ChannelIdByFeedUrl(first);
    ASSERT_GT(firstId, 0);
    ASSERT_GT(store.ChannelIdByFeedUrl(second), 0);
    EXPECT_EQ(Nav().WorkMode(), EWorkMode::Feeds);
    // The first channel gets its name only after its own fetch, which is why the test waits.
    EXPECT_TRUE(WaitFor(
        [&] {
            const auto* channel = ItemRegistry->FeedChannelList.FindById(firstId);
            return channel && channel->Name == "First feed";
        },
        Slow));

    // Counts all channel rows so the test can show that the second message adds none.
    const auto count = [&] { return Window->Data().ScalarInt("SELECT COUNT(*) FROM ploxa_rss_channel"); };
    const int before = count();
    Window->OpenArguments(OpenArgumentsOfMessage(TSingleInstance::CopyDataAddFeed, page.toUtf8()));
    EXPECT_EQ(count(), before);
    ASSERT_TRUE(Nav().SelectedCategory());
    // The second message selects the channel of the last link on the page, which is the second
    // feed.
    EXPECT_EQ(Nav().SelectedCategory()->Id, store.ChannelIdByFeedUrl(second));
}

// The edit window shows the channel's fields and stores what changed; a cleared rule leaves
// the running program but stays stored, as a cleared field always does.
TEST_F(FeedsWindowTest, TheEditWindowStoresTheChannelsFields)
{
    Serve("news", Rss("News", {{"a"}}));
    // The channel starts with the rule "kernel", which the edit window is expected to show.
    const int id = Subscribe("news", QStringLiteral("kernel"));
    TPloxaRSSChannel* channel = StartWithChannel(id);
    ASSERT_TRUE(channel);
    Window->UpdateActions();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Window->Actions()[ECommand::ActEditRSS]->isVisible());
    QString problem;
    // Runs inside the modal edit window: it sets a title, clears the rule, picks the frequency
    // entry whose data is 120 and sets a login. If no entry held 120, findData would return -1 and
    // the choice would be cleared.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) {
            problem = "no dialog";
            return;
        }
        if (dialog->findChild<QPlainTextEdit*>(QStringLiteral("EdtRule"))->toPlainText() != "kernel")
            problem = "the rule is not shown";
        dialog->findChild<QLineEdit*>(QStringLiteral("edtTitle"))->setText(QStringLiteral("My news"));
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("EdtRule"))->clear();
        auto* frequency = dialog->findChild<QComboBox*>(QStringLiteral("CmbUpdateFrequency"));
        frequency->setCurrentIndex(frequency->findData(120));
        dialog->findChild<QLineEdit*>(QStringLiteral("EdtLogin"))->setText(QStringLiteral("ann"));
        dialog->findChild<QPushButton*>(QStringLiteral("BtnSave"))->click();
    });
    Window->Actions()[ECommand::ActEditRSS]->trigger();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    TDataManager& db = Window->Data();
    // The database gets the new title, frequency and login, yet keeps "kernel" as the rule.
    EXPECT_EQ(db.ScalarStr("SELECT name_override FROM ploxa_rss_channel WHERE id = ?", {id}), "My news");
    EXPECT_EQ(db.ScalarInt("SELECT refresh_frequency FROM ploxa_rss_channel WHERE id = ?", {id}), 120);
    EXPECT_EQ(db.ScalarStr("SELECT auth_login FROM ploxa_rss_channel WHERE id = ?", {id}), "ann");
    EXPECT_EQ(db.ScalarStr("SELECT notification_rule FROM ploxa_rss_channel WHERE id = ?", {id}), "kernel");
    EXPECT_TRUE(channel->NotificationRule.isEmpty());
    EXPECT_EQ(channel->NameOverride, "My news");
    EXPECT_EQ(channel->RefreshFrequency, 120);
}
