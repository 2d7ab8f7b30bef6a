#pragma once
// Diagnostics of the player thread and stream resolution; quiet unless enabled with
// QT_LOGGING_RULES="ploxa.playback=true". The sound layer has its own (sound/soundlog.h).
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPlayback)
