#pragma once
// Diagnostics of the weather subsystem; quiet unless enabled with
// QT_LOGGING_RULES="ploxa.weather=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcWeather)
