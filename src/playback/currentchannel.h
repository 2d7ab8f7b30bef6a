#pragma once
// The process-wide current channel: the sound handle of what plays now, 0 = nothing. Read by
// everyone; replaced only by the player thread's open sequence and by StopPlayback.
#include "playback/sound/sound.h"

HSOUND CurrentChannel();
void SetCurrentChannel(HSOUND channel);
