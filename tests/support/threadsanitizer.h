#pragma once
// ThreadSanitizer's options for the test programs (tests/sanitizers/tsan.supp), and their
// clone() that starts QProcess children as plain forks (see tests/sanitizers/README.md);
// nothing in other builds.

// Hands the options on to the programs a test starts (ploxa-inspect, the app), unless
// TSAN_OPTIONS is already set.
void ShareThreadSanitizerOptions();
