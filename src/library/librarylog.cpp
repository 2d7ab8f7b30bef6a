/*
 * Defines the library log category, showing only warnings and worse by default.
 */
#include "library/librarylog.h"

Q_LOGGING_CATEGORY(lcLibrary, "ploxa.library", QtWarningMsg)
