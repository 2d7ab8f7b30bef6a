/*
 * Defines the feeds logging category; messages below critical stay hidden unless enabled.
 */
#include "feeds/refresh/feedlog.h"

Q_LOGGING_CATEGORY(lcFeeds, "ploxa.feeds", QtCriticalMsg)
