// Default options of AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, linked into
// every program of an address-sanitizer build: a plain ctest, the programs the tests start and
// a program run by hand all use the same suppressions and stop on the first finding.
// ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS in the environment are read afterwards and win.

#ifndef PLOXA_SANITIZER_DIR
#error "PLOXA_SANITIZER_DIR names the folder of the suppression files"
#endif

#define PLOXA_SANITIZER_HOOK extern "C" __attribute__((visibility("default"), used)) const char*

// fast_unwind_on_malloc=0: GLib and GStreamer are built without frame pointers, so the fast
// unwinder stops at their first frame; a leak's whole stack is needed to tell a library's
// own allocation from one our code leaked through it.
PLOXA_SANITIZER_HOOK __asan_default_options()
{
    return "detect_leaks=1:check_initialization_order=1:abort_on_error=1:fast_unwind_on_malloc=0";
}

PLOXA_SANITIZER_HOOK __lsan_default_options()
{
    return "suppressions=" PLOXA_SANITIZER_DIR "/lsan.supp:print_suppressions=0";
}

PLOXA_SANITIZER_HOOK __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1:suppressions=" PLOXA_SANITIZER_DIR "/ubsan.supp";
}
