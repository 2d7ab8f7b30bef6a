#pragma once
// ThreadSanitizer's options for the test programs (tests/sanitizers/tsan.supp); nothing in
// other builds.

// Hands the options on to the programs a test starts (ploxa-inspect, the app), unless
// TSAN_OPTIONS is already set.
void ShareThreadSanitizerOptions();
