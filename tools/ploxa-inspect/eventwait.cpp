/*
 * Runs events in 20 ms slices, sleeping 2 ms between them, until done() holds.
 */
#include "eventwait.h"

#include <QCoreApplication>
#include <QThread>

void WaitProcessingEvents(const std::function<bool()>& done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
}
