#include "shell/common/timerschedule.h"

#include <algorithm>

int FeedRefreshPeriod(int minutes)
{
    constexpr int MaxMinutes = 6000 * 5; // well above the settings window's 6000, far from overflow
    return std::clamp(minutes, 1, MaxMinutes) * 60000;
}
