#pragma once
// Handle numbers shared by streams, syncs and encoders; never 0.
#include "playback/sound/sound.h"

HSOUND NewSoundHandle();
