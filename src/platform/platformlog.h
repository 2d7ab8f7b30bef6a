#pragma once
// Diagnostics of the platform layers; quiet unless enabled with
// QT_LOGGING_RULES="ploxa.platform=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
