#pragma once
// Diagnostics of the text, time and file helpers; quiet unless enabled with
// QT_LOGGING_RULES="ploxa.util=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcUtil)
