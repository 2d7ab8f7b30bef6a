#pragma once
// Diagnostics of the network services; quiet unless enabled with QT_LOGGING_RULES="ploxa.net=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcNet)
