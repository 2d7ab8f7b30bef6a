#include "util/utillog.h"

// Defines the util category with messages below critical disabled by default.
Q_LOGGING_CATEGORY(lcUtil, "ploxa.util", QtCriticalMsg)
