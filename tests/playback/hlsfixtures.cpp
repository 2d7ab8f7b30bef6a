/*
 * Makes HLS test media by running GStreamer pipelines that encode a stereo tone to AAC, then cuts
 * it into one-second segments. TsSegments muxes into MPEG-TS in a temporary directory and splits
 * the file at program association tables. PackedAacSegments splits an ADTS stream into frames,
 * groups them per second and leads each group with an ID3 tag holding its 90 kHz timestamp and
 * optional title. A failed step gives an empty result rather than fewer segments.
 */
#include "hlsfixtures.h"
#include "gstpipeline.h"

#include <QFile>
#include <QTemporaryDir>

#include <gst/gst.h>

#include <algorithm>

namespace {
constexpr int SamplesPerFrame = 1024;
constexpr int Rate = 44100;
// AAC frames in one second of sound, rounded up.
constexpr int FramesPerSegment = (Rate + SamplesPerFrame - 1) / SamplesPerFrame;

// One buffer per AAC frame: 2 seconds ask for 2 * 44 + 1 = 89 buffers of 1024 samples. The
// trailing " ! " lets callers append their muxer or caps and sink.
QString ToneSource(int seconds)
{
    return QStringLiteral(
               "audiotestsrc num-buffers=%1 samplesperbuffer=%2 ! audio/x-raw,rate=%3,channels=2 ! "
               "avenc_aac ! aacparse ! ")
        .arg(seconds * FramesPerSegment + 1)
        .arg(SamplesPerFrame)
        .arg(Rate);
}

// ID3v2 syncsafe integer, 7 bits per byte, most significant byte first, top bit always clear. 200
// = 1 * 128 + 72 gives 00 00 01 48, and bits above 28 are lost.
QByteArray SyncSafe(quint32 value)
{
    QByteArray bytes(4, 0);
    for (int i = 3; i >= 0; --i, value >>= 7)
        bytes[i] = char(value & 0x7F);
    return bytes;
}

QByteArray Id3Frame(const char* id, const QByteArray& body)
{
    // ID3v2.4 frame header: four-character id, syncsafe body size, two zero flag bytes, then the
    // body.
    return QByteArray(id, 4) + SyncSafe(quint32(body.size())) + QByteArray(2, 0) + body;
}

// ID3v2.4 with the PRIV timestamp packed audio needs and, when given, TIT2 and TPE1.
QByteArray Id3Tag(quint64 timestamp90k, const QString& title)
{
    // The 33-bit timestamp goes in 8 big-endian bytes. The owner string has 44 characters, so the
    // length 45 includes its NUL terminator, which ID3 PRIV frames need.
    QByteArray stamp(8, 0);
    for (int i = 7; i >= 0; --i, timestamp90k >>= 8)
        stamp[i] = char(timestamp90k & 0xFF);
    QByteArray frames =
        Id3Frame("PRIV", QByteArray("com.apple.streaming.transportStreamTimestamp", 45) + stamp);
    const qsizetype dash = title.indexOf(QLatin1String(" - "));
    if (dash >= 0) {
        // The leading byte 3 marks UTF-8 text. "Band - Song" splits at the first " - " into TPE1
        // "Band" and TIT2 "Song".
        frames += Id3Frame("TPE1", '\3' + title.left(dash).toUtf8());
        frames += Id3Frame("TIT2", '\3' + title.mid(dash + 3).toUtf8());
    } else if (!title.isEmpty()) {
        frames += Id3Frame("TIT2", '\3' + title.toUtf8());
    }
    // "ID3", version 4.0, zero flags, then the syncsafe size of the frames, which excludes this
    // 10-byte header.
    return QByteArray("ID3\4\0\0", 6) + SyncSafe(quint32(frames.size())) + frames;
}
// Cuts a transport stream of constant bitrate into count pieces of about equal length, each
// starting at a program association table so a demuxer can begin there.
QByteArrayList SplitTransportStream(const QByteArray& ts, int count)
{
    // Each 188-byte packet must start with the 0x47 sync byte. A packet whose 13-bit PID is 0
    // carries a program association table, and its offset is kept; a trailing partial packet is
    // not scanned.
    constexpr qsizetype PacketSize = 188;
    QList<qsizetype> tables;
    for (qsizetype at = 0; at + PacketSize <= ts.size(); at += PacketSize) {
        const auto* packet = reinterpret_cast<const uchar*>(ts.constData() + at);
        if (packet[0] != 0x47)
            return {};
        if ((((packet[1] & 0x1F) << 8) | packet[2]) == 0)
            tables.append(at);
    }
    QList<qsizetype> starts;
    for (int i = 0; i < count; ++i) {
        // Piece i aims at i/count of the file and moves forward to the next table. A missing
        // table, or one no later than the previous start, would make an empty or overlapping
        // piece, so the whole split fails. The first piece always starts at 0.
        const qsizetype wanted = ts.size() * i / count;
        const auto table = std::lower_bound(tables.begin(), tables.end(), wanted);
        if (table == tables.end() || (!starts.isEmpty() && *table <= starts.last()))
            return {};
        starts.append(i == 0 ? 0 : *table);
    }
    QByteArrayList segments;
    for (int i = 0; i < count; ++i)
        segments.append(ts.mid(starts[i], (i + 1 < count ? starts[i + 1] : ts.size()) - starts[i]));
    return segments;
}
} // namespace

QByteArrayList TsSegments(int count)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tone.ts");
    if (!RunPipelineToEnd(ToneSource(count) +
                          QStringLiteral("mpegtsmux ! filesink location=\"%1\"").arg(path)))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return SplitTransportStream(file.readAll(), count);
}

QByteArray AdtsTone(int seconds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tone.aac");
    if (!RunPipelineToEnd(
            ToneSource(seconds) +
            QStringLiteral("audio/mpeg,stream-format=adts ! filesink location=\"%1\"").arg(path)))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArrayList PackedAacSegments(int count, const QStringList& titles)
{
    const QByteArray adts = AdtsTone(count);
    // Split into ADTS frames by the 13-bit frame length of each header.
    QByteArrayList frames;
    // The frame length takes 2 bits of byte 3, 8 of byte 4 and 3 of byte 5, and it includes the
    // 7-byte header. A bad sync byte or a length under 7 returns empty, which also keeps the loop
    // advancing.
    for (qsizetype at = 0; at + 7 <= adts.size();) {
        const auto* header = reinterpret_cast<const uchar*>(adts.constData() + at);
        const qsizetype length = ((header[3] & 0x03) << 11) | (header[4] << 3) | (header[5] >> 5);
        if (header[0] != 0xFF || length < 7)
            return {};
        frames.append(adts.mid(at, length));
        at += length;
    }
    QByteArrayList segments;
    // Each segment needs 44 whole frames; if the tone ran short, fewer segments are made and the
    // size check below rejects them all.
    for (int i = 0; i < count && (i + 1) * FramesPerSegment <= frames.size(); ++i) {
        // Start of segment i on the 90 kHz clock: segment 1 gives 1 * 44 * 1024 * 90000 / 44100 =
        // 91951, a little over 90000 since 44 frames last about 1.02 s.
        const quint64 stamp = quint64(i) * FramesPerSegment * SamplesPerFrame * 90000 / Rate;
        // Titles repeat round robin: with two titles, segment 2 takes the first again.
        QByteArray segment = Id3Tag(stamp, titles.isEmpty() ? QString() : titles[i % titles.size()]);
        for (int f = 0; f < FramesPerSegment; ++f)
            segment += frames[i * FramesPerSegment + f];
        segments.append(segment);
    }
    return segments.size() == count ? segments : QByteArrayList();
}
