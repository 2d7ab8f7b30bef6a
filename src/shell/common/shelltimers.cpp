/*
 * Creates the main window's timers as children of this object, each named and set to its first
 * interval from TimerInterval. StartAll starts the timers that run from the start, and the window
 * starts the others when they are needed. StopAll stops every direct QTimer child. Rearm gives a
 * periodic timer its steady period after its first shot.
 */
#include "shell/common/shelltimers.h"

#include "shell/common/timerschedule.h"

#include <QTimer>

TShellTimers::TShellTimers(QObject* parent)
    : QObject(parent), Timer(Make("Timer", TimerInterval::Tick)),
      StartupTimer(Make("StartupTimer", TimerInterval::Startup, true)),
      SchedulerTimer(Make("SchedulerTimer", TimerInterval::Scheduler)),
      TimerRenderItemDescription(Make("TimerRenderItemDescription", TimerInterval::RenderDescription, true)),
      RSSRefreshTimer(Make("RSSRefreshTimer", TimerInterval::FeedsFirst)),
      TimerSitesRefresh(Make("TimerSitesRefresh", TimerInterval::SitesFirst)),
      VersionCheckTimer(Make("VersionCheckTimer", TimerInterval::VersionCheckFirst)),
      RegisterListenerTimer(Make("RegisterListenerTimer", TimerInterval::RegisterListener)),
      TimerPlayStatus(Make("TimerPlayStatus", TimerInterval::PlayStatus)),
      TimerVisualisation(Make("TimerVisualisation", TimerInterval::Visualisation)),
      BufferingTimer(Make("BufferingTimer", TimerInterval::Buffering)),
      TimerStalled(Make("TimerStalled", TimerInterval::Stalled, true)),
      TimerWeather(Make("TimerWeather", TimerInterval::Weather))
{
}

// Parenting the timer to this object means it is deleted with it and found by StopAll. The object
// name lets it be looked up by name.
QTimer* TShellTimers::Make(const char* name, int interval, bool singleShot)
{
    auto* timer = new QTimer(this);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(interval);
    timer->setSingleShot(singleShot);
    return timer;
}

void TShellTimers::StartAll()
{
    // TimerRenderItemDescription, TimerVisualisation, BufferingTimer, TimerStalled and
    // TimerWeather are left stopped here.
    for (QTimer* timer : {Timer, StartupTimer, SchedulerTimer, RSSRefreshTimer, TimerSitesRefresh,
                          VersionCheckTimer, RegisterListenerTimer, TimerPlayStatus})
        timer->start();
}

void TShellTimers::StopAll()
{
    for (QTimer* timer : findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
        timer->stop();
}

// Calling start() after changing the interval makes the new period count from this moment. For
// example, TimerSitesRefresh fires 20 s after start, and Rearm with SitesPeriod then makes it fire
// every 30 minutes.
void TShellTimers::Rearm(QTimer* timer, int period)
{
    timer->stop();
    timer->setInterval(period);
    timer->start();
}
