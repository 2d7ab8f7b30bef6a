/*
 * Defines the network log category, which shows only critical messages by default.
 */
#include "net/netlog.h"

Q_LOGGING_CATEGORY(lcNet, "ploxa.net", QtCriticalMsg)
