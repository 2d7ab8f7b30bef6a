/*
 * Sound log category; by default only warnings and worse are shown.
 */
#include "playback/sound/soundlog.h"

Q_LOGGING_CATEGORY(lcSound, "ploxa.sound", QtWarningMsg)
