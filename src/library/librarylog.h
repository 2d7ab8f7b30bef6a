#pragma once
// Diagnostics of the media library (scanner, tags); quiet unless "ploxa.library" is enabled.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLibrary)
