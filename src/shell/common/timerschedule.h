#pragma once
// The intervals of the main window's timers, and the re-arming rule of the periodic
// background refreshes (feeds, sites, version check): a first delay after start, then a
// steady period.
#include <QtGlobal>

namespace TimerInterval {
constexpr int Tick = 100;
constexpr int Startup = 30000;
constexpr int Scheduler = 1000;
constexpr int RenderCategories = 500;
constexpr int RenderItems = 500;
constexpr int RenderItemsAfterTyping = 1000;
constexpr int RenderDescription = 500;
constexpr int FeedsFirst = 20000;
constexpr int SitesFirst = 20000;
constexpr int SitesPeriod = 1800000;
constexpr int VersionCheckFirst = 45000;
constexpr int VersionCheckPeriod = 14400000;
constexpr int RegisterListener = 45000;
constexpr int PlayStatus = 750;
constexpr int Visualisation = 50;
constexpr int Buffering = 100;
constexpr int Stalled = 10000;
constexpr int Weather = 3600000;
} // namespace TimerInterval

// Minutes between feed refreshes as milliseconds. A stored value below one minute would make
// the timer spin (or never fire), so it counts as one minute; huge values are capped so the
// product never overflows.
int FeedRefreshPeriod(int minutes);
