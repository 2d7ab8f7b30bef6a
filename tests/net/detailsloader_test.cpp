// The details loader with stand-in items: order, merged kinds, UI-thread reports, and
// silence after Terminate or Dequeue.
#include "net/detailsloader.h"
#include "support/waitfor.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {
// Milliseconds WaitFor allows before a test gives up.
constexpr int Patience = 30000;

// A loadable item whose load can be held, made to throw and inspected from the test thread; the
// fields the loader thread touches are atomic.
class TFakeItem : public TLoadableItem
{
public:
    explicit TFakeItem(int count = 1) : Count(count) {}

    // Each kind sets its own bit, so kinds enqueued twice for one item merge into one mask.
    void AddPendingLoad(int kind) override { Pending |= 1u << kind; }
    // Records the mask it saw, signals entry and spins while Hold is set. It then counts the run
    // and marks it finished before a possible throw, so a failing load still shows as run. The
    // returned count is what the loader reports.
    int RunPendingLoads() override
    {
        SeenPending = Pending.load();
        Entered = true;
        while (Hold)
            QThread::msleep(1);
        ++Runs;
        Finished = true;
        if (Fail)
            throw std::runtime_error("broken row");
        return Count;
    }

    const int Count;
    std::atomic<unsigned> Pending{0};
    std::atomic<unsigned> SeenPending{0};
    std::atomic<int> Runs{0};
    std::atomic<bool> Hold{false};
    std::atomic<bool> Entered{false};
    std::atomic<bool> Finished{false};
    // Fail is set before the load starts, so it is not atomic.
    bool Fail = false;
};

// One call of the loaded callback: the item, its count, and whether it ran on the application's
// main thread.
struct TReport
{
    TLoadableItem* Item;
    int Count;
    bool OnUiThread;
};

class DetailsLoaderTest : public ::testing::Test
{
protected:
    DetailsLoaderTest()
    {
        // The callback also checks that it is given the loader it was set on.
        Loader.SetOnLoaded([this](TDetailsLoader& loader, TLoadableItem* item, int count) {
            EXPECT_EQ(&loader, &Loader);
            Reports.push_back(
                {item, count, QThread::currentThread() == QCoreApplication::instance()->thread()});
        });
    }

    std::vector<TReport> Reports; // written on the UI thread only
    TDetailsLoader Loader;
};
} // namespace

TEST_F(DetailsLoaderTest, LoadsInQueueOrderOnceWithMergedKindsAndReportsOnTheUiThread)
{
    TFakeItem first(3), second(5);
    Loader.Enqueue(&first, 0);
    Loader.Enqueue(&second, 3);
    // Enqueuing an item that is already queued adds its kind to the same entry rather than adding
    // a second one, so the queue holds two items.
    Loader.Enqueue(&first, 1);
    EXPECT_EQ(Loader.QueueCount(), 2);
    Loader.Resume();
    ASSERT_TRUE(WaitFor([&] { return Reports.size() == 2; }, Patience));

    EXPECT_EQ(Reports[0].Item, &first);
    EXPECT_EQ(Reports[0].Count, 3);
    EXPECT_EQ(Reports[1].Item, &second);
    EXPECT_EQ(Reports[1].Count, 5);
    EXPECT_TRUE(Reports[0].OnUiThread && Reports[1].OnUiThread);
    EXPECT_EQ(first.Runs, 1);
    // The single run of first saw both kinds, bits 0 and 1, a mask of 3.
    EXPECT_EQ(first.SeenPending, (1u << 0) | (1u << 1));
    EXPECT_EQ(Loader.LoadedCount(), 5);
}

TEST_F(DetailsLoaderTest, AnItemMovedToTheFrontLoadsFirstAndTheOthersKeepTheirOrder)
{
    TFakeItem first, second, third, outsider;
    for (TFakeItem* item : {&first, &second, &third})
        Loader.Enqueue(item, 0);
    // The moved item goes first, while first and second keep their relative order.
    EXPECT_TRUE(Loader.MoveToFront(&third));
    EXPECT_FALSE(Loader.MoveToFront(&outsider)); // not queued: nothing to move, nothing added
    EXPECT_EQ(Loader.QueueCount(), 3);
    Loader.Resume();
    ASSERT_TRUE(WaitFor([&] { return Reports.size() == 3; }, Patience));

    EXPECT_EQ(Reports[0].Item, &third);
    EXPECT_EQ(Reports[1].Item, &first);
    EXPECT_EQ(Reports[2].Item, &second);
    EXPECT_EQ(outsider.Runs, 0);
}

TEST_F(DetailsLoaderTest, NoReportAfterTerminateEvenForARunningLoad)
{
    TFakeItem item;
    item.Hold = true;
    // Resumed before enqueuing, so the load starts right away and the test can wait for it to be
    // entered.
    Loader.Resume();
    Loader.Enqueue(&item, 3);
    ASSERT_TRUE(WaitFor([&] { return item.Entered.load(); }, Patience));
    // Terminate is called while the load is still held inside RunPendingLoads.
    Loader.Terminate();
    item.Hold = false;
    ASSERT_TRUE(WaitFor([&] { return item.Finished && Loader.LoadingItem() == nullptr; }, Patience));
    // Draining events delivers any report already posted, so an empty list shows none was sent.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Reports.empty());
    // Nothing is queued after termination.
    TFakeItem late;
    Loader.Enqueue(&late, 0);
    EXPECT_EQ(Loader.QueueCount(), 0);
}

TEST_F(DetailsLoaderTest, DequeueDropsQueuedItemsAndWaitsForARunningLoad)
{
    TFakeItem running, queued, next(7);
    running.Hold = true;
    Loader.Resume();
    Loader.Enqueue(&running, 0);
    ASSERT_TRUE(WaitFor([&] { return running.Entered.load(); }, Patience));
    Loader.Enqueue(&queued, 0);
    Loader.Enqueue(&next, 0);
    // A queued item that has not started is removed without running.
    Loader.Dequeue(&queued);
    EXPECT_FALSE(Loader.IsQueued(&queued));

    // Releases the held load after 100 ms from another thread, because Dequeue below blocks this
    // one.
    std::thread release([&] {
        QThread::msleep(100);
        running.Hold = false;
    });
    Loader.Dequeue(&running);
    // Dequeue returned only once the load was over, so the item could be freed now.
    EXPECT_TRUE(running.Finished);
    release.join();

    ASSERT_TRUE(WaitFor([&] { return !Reports.empty(); }, Patience));
    QCoreApplication::processEvents();
    ASSERT_EQ(Reports.size(), 1u);
    // Only next is reported; the dequeued running item's result is not delivered.
    EXPECT_EQ(Reports[0].Item, &next);
    EXPECT_EQ(queued.Runs, 0);
}

TEST_F(DetailsLoaderTest, AFailingLoadIsNotReportedAndTheQueueGoesOn)
{
    TFakeItem broken, fine(2);
    broken.Fail = true;
    // The failing item throws inside the loader thread, and the loader goes on to the next item.
    Loader.Enqueue(&broken, 3);
    Loader.Enqueue(&fine, 3);
    Loader.Resume();
    ASSERT_TRUE(WaitFor([&] { return !Reports.empty(); }, Patience));
    // The broken item ran once and was not reported.
    EXPECT_EQ(broken.Runs, 1);
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].Item, &fine);
}

// The owner destroys the loader while its thread waits to report and the UI thread is busy:
// the destruction must not wait for the UI thread, and the report never arrives.
TEST_F(DetailsLoaderTest, DestroyedWhileAReportWaitsForABusyUiThread)
{
    TFakeItem item;
    {
        // A local loader, destroyed at the end of this block.
        TDetailsLoader loader;
        loader.SetOnLoaded([this](TDetailsLoader&, TLoadableItem* loaded, int count) {
            Reports.push_back({loaded, count, true});
        });
        loader.Enqueue(&item, 0);
        loader.Resume();
        // The test thread is the UI thread and blocks here without processing events, so the
        // report cannot be delivered.
        while (!item.Finished)
            QThread::msleep(1);
        QThread::msleep(20); // the report is handed over and waits
    }
    // The condition never holds, so WaitFor spends its full 100 ms before the check.
    WaitFor([] { return false; }, 100);
    EXPECT_TRUE(Reports.empty());
}
