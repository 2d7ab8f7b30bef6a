/*
 * Defines the platform category; only critical messages pass by default.
 */
#include "platform/platformlog.h"

Q_LOGGING_CATEGORY(lcPlatform, "ploxa.platform", QtCriticalMsg)
