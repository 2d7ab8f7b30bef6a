#pragma once
// Which files the library takes: ".mp3", ".ogg" and ".wav", and the formats people keep and
// GStreamer plays besides: ".flac", ".opus", ".oga" and ".m4a". Letters in any case.
#include <QString>

bool IsAudioFileName(const QString& fileName);
