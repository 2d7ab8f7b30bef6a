#pragma once
// Diagnostics of the sound layer, quiet by default: QT_LOGGING_RULES="ploxa.sound.debug=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSound)
