/*
 * Defines the playback category; below critical, its messages are off by default.
 */
#include "playback/playbacklog.h"

Q_LOGGING_CATEGORY(lcPlayback, "ploxa.playback", QtCriticalMsg)
