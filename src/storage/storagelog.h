#pragma once
// Diagnostics of the database managers, schema and catalogue import; quiet unless enabled with
// QT_LOGGING_RULES="ploxa.storage=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStorage)
