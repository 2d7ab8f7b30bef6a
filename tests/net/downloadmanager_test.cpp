// The download manager against the loopback server: events and their threads, the file's
// life, queue order, duplicates, cancellation, and bad input that must end cleanly.
#include "net/downloadjob.h"
#include "net/downloadmanager.h"
#include "net/http/acceptlanguage.h"
#include "support/testhttpserver.h"
#include "support/waitfor.h"
#include "util/localeid.h"
#include "util/translate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>

namespace {
// Upper bound handed to each WaitFor below; a wait that reaches it fails its ASSERT instead of
// hanging the run.
constexpr int Patience = 30000;

// What one completion event saw.
struct TCompletion
{
    QString Url;
    QString ErrorText;
    QString FileName;
    QByteArray Content;
    // True when the completion ran on the thread that owns the QCoreApplication instance, which
    // the tests treat as the UI thread.
    bool OnUiThread = false;
    // Checked from inside the completion, because the file is gone once the event returns; the
    // tests expect it true on success and false on every error.
    bool FileExisted = false;
};

// Each test gets two loopback servers, a fresh temporary folder and a manager writing into it.
// Members are built in declaration order, so Folder exists before Manager takes its path.
class DownloadManagerTest : public ::testing::Test
{
protected:
    // A two-second stall timeout lets the /hang and /drop cases end well within Patience. The CA
    // file lets the Secure server's certificate verify.
    DownloadManagerTest()
    {
        THttpSettings settings;
        settings.CaFile = TTestHttpServer::CaFile();
        settings.StallTimeoutSeconds = 2;
        Manager.SetHttpSettings(settings);
    }

    // A completion event that records what it saw, reading the file while it exists.
    TDownloadEvent Recorder()
    {
        // The lambda captures this, so it must not outlive the fixture. Completions is shared with
        // the waiting test thread, and completions may run on worker threads, hence Lock.
        return [this](TDownloadJob& job) {
            TCompletion seen;
            seen.Url = job.Url();
            seen.ErrorText = job.ErrorText();
            seen.FileName = job.FileName();
            seen.OnUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            QFile file(job.FileName());
            // An empty file name counts as no file, without asking the file system.
            seen.FileExisted = !job.FileName().isEmpty() && file.exists();
            // Read now, inside the event, because the downloaded file is removed after the
            // completion returns, as the first test checks.
            if (file.open(QIODevice::ReadOnly))
                seen.Content = file.readAll();
            // Held only around the append, so a completion never blocks the polling test thread
            // for long.
            std::lock_guard lock(Lock);
            Completions.append(seen);
        };
    }

    // Taken under the same lock so that WaitFor polls on the test thread see appends made by
    // worker-side completions.
    int CompletionCount()
    {
        std::lock_guard lock(Lock);
        return static_cast<int>(Completions.size());
    }

    // Every job ended and the folder holds neither a final nor a ".part" file.
    bool Settled() { return Manager.Idle(); }
    // QDir::Files lists only plain files, so a leftover final or partial download shows up while
    // subfolders are ignored.
    QStringList LeftoverFiles() const { return QDir(Folder.path()).entryList(QDir::Files); }

    TTestHttpServer Plain;
    TTestHttpServer Secure{TTestHttpServer::EScheme::Https};
    QTemporaryDir Folder;
    TDownloadManager Manager{Folder.path()};
    std::mutex Lock;
    QList<TCompletion> Completions;
};

// Repeats a to z, so Pattern(28) is "abcdefghijklmnopqrstuvwxyzab"; the tests expect a /bytes/N
// answer to equal Pattern(N).
QByteArray Pattern(int count)
{
    QByteArray bytes(count, '\0');
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}
} // namespace

TEST_F(DownloadManagerTest, DownloadsIntoAGuidFileThatIsGoneAfterTheCompletion)
{
    QList<qint64> positions;
    qint64 lastTotal = -1;
    bool startedOnUi = false;
    // Starts true and is and-ed on every progress call, so a single call off the UI thread leaves
    // it false; startedOnUi records only the one start event.
    bool progressOnUi = true;
    Manager.Resume();
    Manager.AddTask(
        Plain.Url("/bytes/200000"), TDownloadOwner::Tag(1), {}, false, nullptr,
        [&](TDownloadJob&, qint64 position, qint64 total) {
            progressOnUi = progressOnUi && QThread::currentThread() == QCoreApplication::instance()->thread();
            positions.append(position);
            lastTotal = total;
        },
        Recorder(),
        [&](TDownloadJob&) {
            startedOnUi = QThread::currentThread() == QCoreApplication::instance()->thread();
        });
    // Waiting for Settled as well as the count means the job has ended and its file is deleted
    // before LeftoverFiles is checked.
    ASSERT_TRUE(WaitFor([&] { return CompletionCount() == 1 && Settled(); }, Patience));

    const TCompletion& seen = Completions[0];
    EXPECT_TRUE(seen.ErrorText.isEmpty()) << seen.ErrorText.toStdString();
    EXPECT_TRUE(seen.OnUiThread);
    EXPECT_TRUE(startedOnUi);
    EXPECT_TRUE(progressOnUi);
    EXPECT_TRUE(seen.FileExisted);
    EXPECT_EQ(seen.Content, Pattern(200000));
    // The name must be a braced, upper-case GUID in 8-4-4-4-12 hex groups, with no extension, in
    // the manager's folder itself.
    EXPECT_TRUE(QFileInfo(seen.FileName)
                    .fileName()
                    .contains(QRegularExpression(
                        "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$")))
        << seen.FileName.toStdString();
    EXPECT_EQ(QFileInfo(seen.FileName).path(), QDir(Folder.path()).path());
    ASSERT_FALSE(positions.isEmpty());
    // Positions never go backwards, and both the last position and the last total equal the body
    // size, 200000.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(positions.last(), 200000);
    EXPECT_EQ(lastTotal, 200000);
    EXPECT_TRUE(LeftoverFiles().isEmpty()) << LeftoverFiles().join(' ').toStdString();
}

TEST_F(DownloadManagerTest, BadInputEndsInTheCompletionWithAnErrorAndNoFiles)
{
    const struct
    {
        QString Url;
        QString Error; // expected text, or empty for "any readable text"
    } cases[] = {
        {QStringLiteral("http://127.0.0.1:%1/file").arg(TTestHttpServer::UnusedPort()), {}},
        {Plain.Url("/status/404"), {}},
        {Plain.Url("/status/500"), {}},
        {Plain.Url("/badgzip"), {}},
        {Plain.Url("/loop"), {}},
        {Plain.Url("/drop/300000"), {}},
        {Plain.Url("/hang"), {}},
        {Plain.Url("/empty"), TDownloadJob::EmptyFileText()},
        {QStringLiteral("gopher://127.0.0.1/"), {}},
    };
    // With four jobs at a time, the slow /hang and /drop cases overlap the quick ones instead of
    // running one after another.
    Manager.SetMaxJobs(4);
    Manager.Resume();
    for (const auto& item : cases)
        Manager.AddTask(item.Url, nullptr, {}, false, nullptr, nullptr, Recorder());
    ASSERT_TRUE(WaitFor([&] { return CompletionCount() == static_cast<int>(std::size(cases)) && Settled(); },
                        Patience));

    // Completions arrive in any order, so each case looks up its own by URL.
    for (const auto& item : cases) {
        SCOPED_TRACE(item.Url.toStdString());
        const auto seen =
            std::find_if(Completions.begin(), Completions.end(),
                         [&](const TCompletion& completion) { return completion.Url == item.Url; });
        ASSERT_NE(seen, Completions.end());
        // Every case must produce some error text, even those with no exact text expected.
        EXPECT_FALSE(seen->ErrorText.isEmpty());
        if (!item.Error.isEmpty()) {
            EXPECT_EQ(seen->ErrorText, item.Error);
        }
        EXPECT_FALSE(seen->FileExisted);
    }
    const auto empty =
        std::find_if(Completions.begin(), Completions.end(),
                     [](const TCompletion& completion) { return completion.Url.endsWith("/empty"); });
    // The /empty case must end with no file name at all, not just a file that is missing.
    EXPECT_TRUE(empty->FileName.isEmpty());
    EXPECT_TRUE(LeftoverFiles().isEmpty()) << LeftoverFiles().join(' ').toStdString();
}

TEST_F(DownloadManagerTest, NewestTaskIsServedFirstAndDuplicatesAreDropped)
{
    QStringList started;
    // With one job at a time and the queue paused, every task stays waiting until ResumeQueue, so
    // the start order shows which task the queue picks.
    Manager.SetMaxJobs(1);
    Manager.PauseQueue();
    Manager.Resume();
    const TDownloadEvent onStart = [&](TDownloadJob& job) { started.append(job.Url()); };
    for (const char* name : {"a", "b", "c"})
        Manager.AddTask(Plain.Url("/text?body=") + name, TDownloadOwner::Tag(7), {}, false, nullptr, nullptr,
                        Recorder(), onStart);
    // The same address and owner once more: ignored; another owner: a task of its own.
    Manager.AddTask(Plain.Url("/text?body=b"), TDownloadOwner::Tag(7), {}, false, nullptr, nullptr,
                    Recorder());
    // Three, because the repeat of b for owner 7 was dropped.
    EXPECT_EQ(Manager.WaitingCount(), 3);
    Manager.AddTask(Plain.Url("/text?body=b"), TDownloadOwner::Tag(8), {}, false, nullptr, nullptr,
                    Recorder());
    Manager.AddTask(QString(), TDownloadOwner::Tag(8), {}, false, nullptr, nullptr, Recorder());
    // Four: owner 8's b is a task of its own, and the empty address added nothing.
    EXPECT_EQ(Manager.WaitingCount(), 4);
    // Cancelling owner 8 removes only its waiting b task, leaving owner 7's three.
    Manager.Cancel(TDownloadOwner::Tag(8), false);
    EXPECT_EQ(Manager.WaitingCount(), 3);

    Manager.ResumeQueue();
    ASSERT_TRUE(WaitFor([&] { return CompletionCount() == 3 && Settled(); }, Patience));
    // Newest first: c, b, a, the reverse of the order they were added.
    EXPECT_EQ(started,
              QStringList({Plain.Url("/text?body=c"), Plain.Url("/text?body=b"), Plain.Url("/text?body=a")}));
    // c started first and, with only one job at a time, also completed first.
    EXPECT_EQ(Completions[0].Content, "c");
}

TEST_F(DownloadManagerTest, ARunningJobBlocksItsDuplicate)
{
    // The delay keeps the first job running long enough for the duplicate to arrive while it is
    // still listed.
    const QString url = Plain.Url("/slow/3000?delay=20");
    Manager.Resume();
    Manager.AddTask(url, TDownloadOwner::Tag(1), {}, false, nullptr, nullptr, Recorder());
    ASSERT_TRUE(WaitFor([&] { return Manager.RunningCount() == 1; }, Patience));
    // Same URL and owner as the running job, so the task is dropped and nothing is left waiting.
    Manager.AddTask(url, TDownloadOwner::Tag(1), {}, false, nullptr, nullptr, Recorder());
    EXPECT_EQ(Manager.WaitingCount(), 0);
    ASSERT_TRUE(WaitFor([&] { return CompletionCount() == 1 && Settled(); }, Patience));
}

TEST_F(DownloadManagerTest, CancellationDecidesWhetherTheCompletionRuns)
{
    enum class EHow
    {
        Cancel,
        CancelSilently,
        CancelAll,
        CancelAllSilently,
        Clear,
        Stop,
    };
    const struct
    {
        EHow How;
        bool Completes;
    } cases[] = {{EHow::Cancel, true},    {EHow::CancelSilently, false},
                 {EHow::CancelAll, true}, {EHow::CancelAllSilently, false},
                 {EHow::Clear, false},    {EHow::Stop, false}};
    for (const auto& item : cases) {
        SCOPED_TRACE(static_cast<int>(item.How));
        // A fresh folder and manager per case keep one case's cancelled job out of the next. This
        // manager uses default HTTP settings, not the fixture's.
        QTemporaryDir folder;
        TDownloadManager manager(folder.path());
        // Completions belongs to the fixture; clearing it lets each case count from zero.
        Completions.clear();
        bool progressed = false;
        manager.Resume();
        const TDownloadOwner owner = TDownloadOwner::Tag(42);
        manager.AddTask(
            Plain.Url("/slow/100000?delay=20"), owner, {}, false, nullptr,
            [&](TDownloadJob&, qint64, qint64) { progressed = true; }, Recorder());
        // Progress shows the transfer is flowing, so the cancellation hits a running job rather
        // than a waiting one.
        ASSERT_TRUE(WaitFor([&] { return progressed; }, Patience));
        switch (item.How) {
        case EHow::Cancel:
        case EHow::CancelSilently:
            manager.Cancel(owner, item.How == EHow::CancelSilently);
            break;
        case EHow::CancelAll:
        case EHow::CancelAllSilently:
            manager.CancelAll(item.How == EHow::CancelAllSilently);
            break;
        case EHow::Clear:
            manager.Clear();
            // Clear must have ended the running job by the time it returns.
            EXPECT_EQ(manager.RunningCount(), 0);
            break;
        case EHow::Stop:
            manager.Stop();
            // After Stop the manager refuses new tasks, so nothing is queued.
            manager.AddTask(Plain.Url("/bytes/1"), owner, {}, false, nullptr, nullptr, Recorder());
            EXPECT_EQ(manager.WaitingCount(), 0);
            break;
        }
        ASSERT_TRUE(WaitFor([&] { return manager.RunningCount() == 0; }, Patience));
        // Give a wrongly delivered completion every chance to show up.
        QCoreApplication::processEvents();
        ASSERT_EQ(CompletionCount(), item.Completes ? 1 : 0);
        if (item.Completes) {
            // A cancel that still wants the completion delivers TerminatedText, with no file.
            EXPECT_EQ(Completions[0].ErrorText, TDownloadJob::TerminatedText());
            EXPECT_FALSE(Completions[0].FileExisted);
        }
        // Whether or not the completion ran, the folder must hold neither a final nor a ".part"
        // file.
        EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    }
}

// The UI thread ends a manager's jobs while they wait for it to run their events, without
// processing events itself: destroying the manager, or clearing it after a cancel that still
// wanted the completion. Neither may wait for the UI thread, and no event runs afterwards.
TEST_F(DownloadManagerTest, EndingJobsThatWaitForABusyUiThreadDoesNotDeadlock)
{
    enum class EHow
    {
        Destroy,
        ClearAfterCancel,
    };
    for (const EHow how : {EHow::Destroy, EHow::ClearAfterCancel}) {
        SCOPED_TRACE(static_cast<int>(how));
        QTemporaryDir folder;
        // Atomic because the three events would be counted from whichever thread runs them.
        std::atomic<int> events{0};
        {
            TDownloadManager manager(folder.path());
            // Copies the fixture's settings, including the CA file and the two-second stall
            // timeout.
            manager.SetHttpSettings(Manager.HttpSettings());
            const TDownloadOwner owner = TDownloadOwner::Tag(7);
            manager.AddTask(
                Plain.Url("/slow/100000?delay=20"), owner, {}, false, nullptr,
                [&](TDownloadJob&, qint64, qint64) { ++events; }, [&](TDownloadJob&) { ++events; },
                [&](TDownloadJob&) { ++events; });
            manager.Resume();
            // A plain sleep loop instead of WaitFor, so the UI thread never processes events and
            // the handed-over start event stays pending.
            while (manager.RunningCount() == 0)
                QThread::msleep(1);
            QThread::msleep(50); // the job's start event is handed over and waits
            if (how == EHow::ClearAfterCancel) {
                // A cancel that wants the completion, followed by Clear, which must end the job
                // without waiting for the UI thread to deliver that completion.
                manager.Cancel(owner, false);
                manager.Clear();
                EXPECT_EQ(manager.RunningCount(), 0);
            }
        }
        // A predicate that is never true makes WaitFor spend its whole limit of 100, giving any
        // late event time to show up in the count.
        WaitFor([] { return false; }, 100);
        EXPECT_EQ(events, 0);
        EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    }
}

// Downloads ask for the interface language the user chose; without a loaded one, for the
// locale's. What the server received is read back from its /headers page.
TEST_F(DownloadManagerTest, AcceptLanguageFollowsTheLoadedInterfaceLanguage)
{
    // The header expected when no translation is loaded: derived from the default language
    // identifier with no interface language.
    const QString localeLanguage = DownloadAcceptLanguage(DefaultLanguageId(), QString());
    const struct
    {
        const char* Interface; // "" = no translation loaded
        QString Expected;      // "" = no header
    } cases[] = {{"ukr", "uk"}, {"rus", "ru"}, {"", localeLanguage}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.Interface);
        if (*item.Interface)
            SetTranslator([](const QString& text) { return text; }, QString::fromLatin1(item.Interface));
        else
            SetTranslator({});
        QTemporaryDir folder;
        TDownloadManager manager(folder.path());
        // The translator is cleared before the task is added, yet the expected header still
        // follows the language set above. The manager must therefore take the language when it is
        // constructed.
        SetTranslator({});
        QByteArray headers;
        // If the file cannot be read, the error text is stored instead, so the wait below still
        // ends and the failure is printed.
        manager.AddTask(Plain.Url("/headers"), TDownloadOwner::Tag(1), {}, false, nullptr, nullptr,
                        [&](TDownloadJob& job) {
                            QFile file(job.FileName());
                            if (file.open(QIODevice::ReadOnly))
                                headers = file.readAll();
                            else
                                headers = "failed: " + job.ErrorText().toUtf8();
                        });
        manager.Resume();
        ASSERT_TRUE(WaitFor([&] { return !headers.isEmpty(); }, Patience));
        // MultilineOption lets ^ and $ match each header line; the case-insensitive match accepts
        // the header name in any case.
        const QRegularExpression line(QStringLiteral("^Accept-Language: (.*)$"),
                                      QRegularExpression::MultilineOption |
                                          QRegularExpression::CaseInsensitiveOption);
        // When no header was sent, captured(1) is empty, which matches an empty Expected.
        EXPECT_EQ(line.match(QString::fromUtf8(headers)).captured(1).trimmed(), item.Expected)
            << headers.constData();
    }
}

TEST_F(DownloadManagerTest, WorkerSideCompletionRedirectToTlsCredentialsAndPost)
{
    QString askedOnUi;
    // With sync callbacks off, completions run on worker threads. The credentials callback is
    // still expected on the UI thread.
    Manager.SetSyncCallbacks(false);
    Manager.Resume();
    Manager.AddTask(Plain.Url("/redirect-to?url=" + Secure.Url("/bytes/99")), nullptr, {}, false, nullptr,
                    nullptr, Recorder());
    Manager.AddTask(
        Plain.Url("/auth?user=anna&password=pw"), nullptr, {}, false,
        [&](TDownloadJob&, QString& user, QString& password) {
            askedOnUi = QThread::currentThread() == QCoreApplication::instance()->thread() ? "yes" : "no";
            user = "anna";
            password = "pw";
        },
        nullptr, Recorder());
    // A POST whose single field contains a space; the /echo answer shows how it was encoded.
    Manager.AddTask(Plain.Url("/echo"), nullptr, {"name=a b"}, true, nullptr, nullptr, Recorder());
    Manager.AddTask(Plain.Url("/bytes/5?x=with space"), nullptr, {}, false, nullptr, nullptr, Recorder());
    ASSERT_TRUE(WaitFor([&] { return CompletionCount() == 4 && Settled(); }, Patience));

    // Sorting by URL fixes the order checked below: /auth, /bytes/5, /echo, then /redirect-to,
    // since all four share the Plain server's base.
    std::sort(Completions.begin(), Completions.end(),
              [](const TCompletion& a, const TCompletion& b) { return a.Url < b.Url; });
    for (const TCompletion& seen : Completions) {
        SCOPED_TRACE(seen.Url.toStdString());
        EXPECT_TRUE(seen.ErrorText.isEmpty()) << seen.ErrorText.toStdString();
        EXPECT_FALSE(seen.OnUiThread);
    }
    EXPECT_EQ(Completions[0].Content, "authorised");
    EXPECT_EQ(Completions[1].Content, "abcde");
    EXPECT_EQ(Completions[2].Content, "name=a%20b");
    EXPECT_EQ(Completions[3].Content, Pattern(99));
    EXPECT_EQ(askedOnUi, "yes");
    // The space in the query reached the server as %20.
    EXPECT_EQ(Plain.RequestsTo("/bytes/5?").value(0).Target, "/bytes/5?x=with%20space");
    // Exactly one request reached the TLS server, so the redirect was followed once.
    EXPECT_EQ(Secure.RequestsTo("/bytes/99").size(), 1);
    EXPECT_TRUE(LeftoverFiles().isEmpty());
}

TEST_F(DownloadManagerTest, AMissingFolderIsReportedAsAnError)
{
    // This path under the temporary folder does not exist; the download must fail rather than
    // create it.
    TDownloadManager manager(Folder.filePath("missing"));
    manager.Resume();
    manager.AddTask(Plain.Url("/bytes/10"), nullptr, {}, false, nullptr, nullptr, Recorder());
    // Settled reads the fixture's Manager, so this test checks its own manager's RunningCount
    // instead.
    ASSERT_TRUE(WaitFor([&] { return CompletionCount() == 1 && manager.RunningCount() == 0; }, Patience));
    EXPECT_FALSE(Completions[0].ErrorText.isEmpty());
    EXPECT_FALSE(QDir(Folder.filePath("missing")).exists());
}

TEST_F(DownloadManagerTest, ExtraHeadersSizeLimitAndNotModified)
{
    struct TCase
    {
        QString Path;
        QList<QByteArray> Headers;
        qint64 MaxBytes;
        QString Error; // a part of the expected error; empty for success
        QByteArray Content;
    };
    const TCase cases[] = {
        {QStringLiteral("/headers"), {"X-Test: yes", "X-Bad: a\r\nX-Smuggled: 1"}, 0, {}, "X-Test: yes"},
        {QStringLiteral("/bytes/100"), {}, 99, QStringLiteral("larger than 99 bytes"), {}},
        {QStringLiteral("/bytes/100"), {}, 100, {}, Pattern(100)},
        // A 304 is no error and brings no file.
        {QStringLiteral("/status/304"), {"If-None-Match: \"x\""}, 0, {}, {}},
    };
    Manager.Resume();
    for (const TCase& c : cases) {
        // The task is filled field by field, which reaches Headers and MaxBytes, options the long
        // AddTask form does not take.
        TDownloadTask task;
        task.Url = Plain.Url(c.Path);
        // The case's own address serves as the owner tag, so every task gets a distinct owner.
        task.Owner = TDownloadOwner::Tag(quintptr(&c));
        task.Headers = c.Headers;
        task.MaxBytes = c.MaxBytes;
        bool notModified = false;
        // Wraps the recorder to also capture NotModified, which TCompletion does not hold.
        const TDownloadEvent record = Recorder();
        task.OnComplete = [&](TDownloadJob& job) {
            notModified = job.NotModified();
            record(job);
        };
        // Counting before the add makes the wait end on this case's completion, not an earlier
        // one.
        const int before = CompletionCount();
        Manager.AddTask(task);
        ASSERT_TRUE(WaitFor([&] { return CompletionCount() > before && Settled(); }, Patience));
        // Since cases run one after another, the last completion belongs to this case.
        const TCompletion seen = Completions.last();
        if (c.Error.isEmpty())
            EXPECT_TRUE(seen.ErrorText.isEmpty())
                << c.Path.toStdString() << " " << seen.ErrorText.toStdString();
        else
            EXPECT_TRUE(seen.ErrorText.contains(c.Error)) << seen.ErrorText.toStdString();
        if (c.Path == QLatin1String("/headers")) {
            EXPECT_TRUE(seen.Content.contains(c.Content));
            // A header value with an embedded CR LF must not let a second header reach the server.
            EXPECT_FALSE(seen.Content.contains("X-Smuggled"));
        } else if (c.Error.isEmpty()) {
            EXPECT_EQ(seen.Content, c.Content) << c.Path.toStdString();
        }
        // Only the 304 case reports NotModified; for it, the expected content is empty and no file
        // is left.
        EXPECT_EQ(notModified, c.Path.endsWith(QLatin1String("304")));
    }
    EXPECT_TRUE(LeftoverFiles().isEmpty());
}

TEST_F(DownloadManagerTest, ARequestMadeWhileItsDuplicateCompletesIsServed)
{
    // The completion of the first fetch asks for the same address again (as a service
    // refreshing after an answer does): the job is still listed, but its answer is delivered,
    // so the new request must run and complete rather than be dropped.
    const QString url = Plain.Url("/text?body=again");
    Manager.Resume();
    std::atomic<int> completions{0};
    TDownloadEvent second = [&](TDownloadJob&) { ++completions; };
    // Runs while the first job is still listed, so the duplicate check must let this new task
    // through.
    TDownloadEvent first = [&](TDownloadJob&) {
        ++completions;
        Manager.AddTask(url, TDownloadOwner::Tag(3), {}, false, nullptr, nullptr, second);
    };
    Manager.AddTask(url, TDownloadOwner::Tag(3), {}, false, nullptr, nullptr, first);
    // Two completions prove the request made from inside the first completion was served, not
    // dropped.
    ASSERT_TRUE(WaitFor([&] { return completions.load() == 2 && Settled(); }, Patience));
}
