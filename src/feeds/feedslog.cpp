/*
 * Defines the feed logging category; below critical, messages stay off by default.
 */
#include "feeds/feedslog.h"

Q_LOGGING_CATEGORY(lcFeeds, "ploxa.feeds", QtCriticalMsg)
