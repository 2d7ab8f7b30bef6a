#pragma once
// Diagnostics of feed parsing; quiet unless enabled with
// QT_LOGGING_RULES="ploxa.feeds=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcFeeds)
