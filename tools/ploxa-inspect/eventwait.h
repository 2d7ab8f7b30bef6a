#pragma once
// Waiting in a command-line program: download events reach the main thread as events, so the
// wait runs them until done() holds.
#include <functional>

void WaitProcessingEvents(const std::function<bool()>& done);
