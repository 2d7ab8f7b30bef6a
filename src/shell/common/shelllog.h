#pragma once
// Diagnostics of the window and its features; quiet unless enabled with
// QT_LOGGING_RULES="ploxa.shell=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcShell)
