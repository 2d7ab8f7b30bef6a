// The UI hand-over in both modes, with real worker threads and the test's application object:
// where the function runs, what an abandoned call leaves behind, and that a UI thread that
// begins the shutdown can join its workers without processing events.
#include "platform/uihandover.h"
#include "support/waitfor.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {
enum class EMode
{
    Blocking,
    Abandonable
};

// One call in the given mode; true when the function ran.
bool HandOver(EMode mode, const std::function<void()>& fn, TShutdownSignal& shutdown)
{
    if (mode == EMode::Blocking) {
        RunOnUiThread(fn);
        return true;
    }
    return RunOnUiThreadUnlessShutdown(fn, shutdown);
}

bool OnUiThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

TEST(UiHandOverTest, AWorkersCallRunsOnTheUiThreadAndSurvivesAThrowingFunction)
{
    for (const EMode mode : {EMode::Blocking, EMode::Abandonable}) {
        SCOPED_TRACE(mode == EMode::Blocking ? "blocking" : "abandoned at shutdown");
        TShutdownSignal shutdown;
        std::atomic<bool> ranOnUi{false};
        std::atomic<bool> ranAfterThrow{false};
        std::atomic<bool> done{false};
        std::thread worker([&] {
            const bool first = HandOver(
                mode, [&] { ranOnUi = OnUiThread(); }, shutdown);
            // A failing function is logged; the worker goes on as if it had returned.
            const bool second = HandOver(
                mode, [] { throw std::runtime_error("broken handler"); }, shutdown);
            ranAfterThrow = first && second;
            done = true;
        });
        EXPECT_TRUE(WaitFor([&] { return done.load(); }));
        worker.join();
        EXPECT_TRUE(ranOnUi);
        EXPECT_TRUE(ranAfterThrow);
    }
}

TEST(UiHandOverTest, OnTheUiThreadTheFunctionRunsDirectlyUnlessShutdownBegan)
{
    TShutdownSignal shutdown;
    bool ran = false;
    RunOnUiThread([&] { ran = OnUiThread(); });
    EXPECT_TRUE(ran);
    ran = false;
    EXPECT_TRUE(RunOnUiThreadUnlessShutdown([&] { ran = true; }, shutdown));
    EXPECT_TRUE(ran);
    shutdown.Begin();
    ran = false;
    EXPECT_FALSE(RunOnUiThreadUnlessShutdown([&] { ran = true; }, shutdown));
    EXPECT_FALSE(ran);
}

// The UI thread is busy (no events processed) while workers wait; it begins the shutdown and
// joins them. Every waiting worker is released, and none of their functions runs later.
TEST(UiHandOverTest, ShutdownReleasesWaitingWorkersAndTheirCallsNeverRunLater)
{
    TShutdownSignal shutdown;
    std::atomic<int> calls{0};
    std::atomic<int> waiting{0};
    std::atomic<int> abandoned{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 3; ++i) {
        workers.emplace_back([&] {
            ++waiting;
            if (!RunOnUiThreadUnlessShutdown([&] { ++calls; }, shutdown))
                ++abandoned;
        });
    }
    while (waiting < 3)
        QThread::msleep(1);
    QThread::msleep(50); // let them post their calls and block
    shutdown.Begin();
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(abandoned, 3);
    // The posted calls are delivered now, and must do nothing.
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(calls, 0);

    // A call made after the shutdown began returns at once, without posting anything.
    std::thread late([&] { EXPECT_FALSE(RunOnUiThreadUnlessShutdown([&] { ++calls; }, shutdown)); });
    late.join();
    WaitFor([] { return false; }, 50);
    EXPECT_EQ(calls, 0);
}

// A function that has started when the shutdown begins (here it begins it itself) is finished,
// and its worker learns that it ran.
TEST(UiHandOverTest, ACallAlreadyRunningWhenShutdownBeginsIsFinished)
{
    TShutdownSignal shutdown;
    std::atomic<bool> finished{false};
    std::atomic<int> result{-1};
    std::thread worker([&] {
        result = RunOnUiThreadUnlessShutdown(
            [&] {
                shutdown.Begin();
                finished = true;
            },
            shutdown);
    });
    EXPECT_TRUE(WaitFor([&] { return result != -1; }));
    worker.join();
    EXPECT_TRUE(finished);
    EXPECT_EQ(result, 1);
}

// An abandoned call may be delivered after the signal's owner is gone; it must not touch it.
TEST(UiHandOverTest, AnAbandonedCallOutlivesItsSignal)
{
    std::atomic<bool> ran{false};
    {
        auto shutdown = std::make_unique<TShutdownSignal>();
        std::atomic<bool> started{false};
        std::thread worker([&] {
            started = true;
            RunOnUiThreadUnlessShutdown([&] { ran = true; }, *shutdown);
        });
        while (!started)
            QThread::msleep(1);
        QThread::msleep(20);
        shutdown->Begin();
        worker.join();
        shutdown.reset();
    }
    WaitFor([] { return false; }, 100);
    EXPECT_FALSE(ran);
}
} // namespace
