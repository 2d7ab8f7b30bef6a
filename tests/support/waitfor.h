#pragma once
// Runs the Qt event loop until a condition holds or the time-out passes; for tests of work
// that is handed back to the UI thread by queued calls.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <functional>

// Sanitizer builds run several times slower: their test main sets PLOXA_WAIT_SCALE, which
// stretches every wait as CTest stretches the tests' own time limits.
inline int WaitScale()
{
    static const int scale = std::max(1, qEnvironmentVariableIntValue("PLOXA_WAIT_SCALE"));
    return scale;
}

inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const qint64 limit = qint64(timeoutMs) * WaitScale();
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limit)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}
