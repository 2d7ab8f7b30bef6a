#include "support/threadsanitizer.h"

#if defined(__SANITIZE_THREAD__)
#include <cstdarg>
#include <cstdlib>
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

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

// QProcess starts its child with clone(CLONE_VM | CLONE_VFORK). The sanitizer's clone
// interceptor treats every clone as a fork: its child-side bookkeeping then runs on the memory
// it shares with the parent, and the parent's bookkeeping runs once more when it resumes. The
// starting thread is left with its interceptor and report counters at -1: from then on its
// locks, thread starts and atomics are invisible and its own races are never reported (every
// hand-over it makes looks like a race on the other side). Started as a plain fork instead
// (own memory, the parent goes on at once), the child still only execs the program, and both
// sides keep their own state.
extern "C" __attribute__((visibility("default"))) int clone(int (*entry)(void*), void* stack, int flags,
                                                            void* arg, ...)
{
    va_list rest;
    va_start(rest, arg);
    pid_t* parentTid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    pid_t* childTid = va_arg(rest, pid_t*);
    va_end(rest);
    using TClone = int (*)(int (*)(void*), void*, int, void*, ...);
    // The sanitizer's interceptor, which does the fork bookkeeping and calls the C library.
    static const auto next = reinterpret_cast<TClone>(dlsym(RTLD_NEXT, "clone"));
    if ((flags & CLONE_VM) && (flags & CLONE_VFORK) && !(flags & CLONE_THREAD))
        flags &= ~(CLONE_VM | CLONE_VFORK);
    return next(entry, stack, flags, arg, parentTid, tls, childTid);
}
#else
void ShareThreadSanitizerOptions()
{
}
#endif
