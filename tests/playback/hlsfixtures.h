#pragma once
// HLS segments the tests make with GStreamer: a 440 Hz tone encoded to AAC (44.1 kHz stereo)
// and cut into segments of one second, as MPEG-TS or as packed ADTS audio led by an ID3 tag
// (the transport-stream timestamp HLS requires, and the segment's title).
#include <QByteArrayList>
#include <QStringList>

// Empty on failure.
QByteArrayList TsSegments(int count);
// The tone as one ADTS stream, as shoutcast servers send AAC and HE-AAC.
QByteArray AdtsTone(int seconds);
// titles: "Artist - Title" per segment, used round robin; empty leaves the titles out.
QByteArrayList PackedAacSegments(int count, const QStringList& titles);
