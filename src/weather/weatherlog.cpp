/*
 * Defines the weather logging category; only critical messages show by default.
 */
#include "weather/weatherlog.h"

Q_LOGGING_CATEGORY(lcWeather, "ploxa.weather", QtCriticalMsg)
