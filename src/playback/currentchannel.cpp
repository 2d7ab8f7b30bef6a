/*
 * Holds the current channel in an atomic that any thread can read.
 */
#include "playback/currentchannel.h"

#include <atomic>

namespace {
std::atomic<HSOUND> Current{0};
}

HSOUND CurrentChannel()
{
    return Current;
}

void SetCurrentChannel(HSOUND channel)
{
    Current = channel;
}
