#pragma once
// Diagnostics of the item classes, item lists and the registry; quiet unless enabled with
// QT_LOGGING_RULES="ploxa.items=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcItems)
