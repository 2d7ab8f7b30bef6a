#include "net/uithread.h"

#include "net/netlog.h"

#include <QCoreApplication>
#include <QThread>
#include <exception>
#include <mutex>

namespace {
void RunGuarded(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const std::exception& error) {
        qCWarning(lcNet) << "callback failed:" << error.what();
    } catch (...) {
        qCWarning(lcNet) << "callback failed";
    }
}
} // namespace

bool IsUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void RunOnUiThread(const std::function<void()>& fn)
{
    if (IsUiThread()) {
        RunGuarded(fn);
        return;
    }
    // Qt's blocking call already orders the two threads; the mutex only makes that order
    // visible to thread sanitizers, which cannot see inside Qt's own semaphore.
    std::mutex handOver;
    handOver.lock();
    handOver.unlock();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            std::lock_guard lock(handOver);
            RunGuarded(fn);
        },
        Qt::BlockingQueuedConnection);
    std::lock_guard lock(handOver);
}

void WaitProcessingEvents(const std::function<bool()>& done)
{
    const bool pump = QCoreApplication::instance() && IsUiThread();
    while (!done()) {
        if (pump)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}
