#pragma once
// The books subsystem's log category ("ploxa.books"), quiet below warnings by default.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcBooks)
