#include "support/threadsanitizer.h"

#if defined(__SANITIZE_THREAD__)
#include <cstdlib>

#ifndef PLOXA_TSAN_SUPPRESSIONS
#error "PLOXA_TSAN_SUPPRESSIONS names tests/sanitizers/tsan.supp"
#endif

namespace {
// A report fails the test (exit code 66 once the program ends) but does not stop it, so one
// run shows every race; the second stack of a lock-order report shows where the other order
// was taken. GStreamer forks to scan its plugins and the child starts threads: allowed.
// Memory calls made by libraries built without the sanitizer (GLib, GStreamer and its
// plugins, FFmpeg, Qt) are not checked: their locks are invisible to it, so each of their own
// hand-offs would look like a race. Our code is instrumented and stays fully checked.
constexpr const char* Options = "suppressions=" PLOXA_TSAN_SUPPRESSIONS
                                ":halt_on_error=0:exitcode=66:second_deadlock_stack=1:die_after_fork=0"
                                ":ignore_noninstrumented_modules=1";
} // namespace

// Read by the sanitizer's runtime before main(); TSAN_OPTIONS in the environment is read
// afterwards and wins.
extern "C" __attribute__((visibility("default"), used)) const char* __tsan_default_options()
{
    return Options;
}

void ShareThreadSanitizerOptions()
{
    setenv("TSAN_OPTIONS", Options, 0);
}
#else
void ShareThreadSanitizerOptions()
{
}
#endif
