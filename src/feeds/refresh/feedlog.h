#pragma once
// Diagnostics of the feed refresh, podcast downloads and site icons; quiet by default
// (QT_LOGGING_RULES="ploxa.feeds=true").
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcFeeds)
