#pragma once
// The main window's periodic and one-shot timers, with the intervals they start with. The
// window connects each to its handler; StopAll disables every one at close. UI thread.
#include <QObject>

class QTimer;

class TShellTimers : public QObject
{
    Q_OBJECT
public:
    explicit TShellTimers(QObject* parent);

    // Starts the timers that run from creation on (with their first intervals).
    void StartAll();
    void StopAll();
    // A periodic background timer fired: it runs again after period milliseconds.
    static void Rearm(QTimer* timer, int period);

    QTimer* Timer;
    QTimer* StartupTimer;
    QTimer* SchedulerTimer;
    QTimer* TimerRenderItemDescription;
    QTimer* RSSRefreshTimer;
    QTimer* TimerSitesRefresh;
    QTimer* VersionCheckTimer;
    QTimer* RegisterListenerTimer;
    QTimer* TimerPlayStatus;
    QTimer* TimerVisualisation;
    QTimer* BufferingTimer;
    QTimer* TimerStalled;
    QTimer* TimerWeather;

private:
    QTimer* Make(const char* name, int interval, bool singleShot = false);
};
