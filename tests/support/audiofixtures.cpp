/*
 * Builds sound data for tests. SinePcm makes interleaved 16-bit stereo PCM at 44100 Hz, and
 * WriteMp3 pipes that PCM through the external lame encoder into a file. StreamMp3 chains the two
 * in a temporary folder and returns the encoded bytes, and FileSeconds measures a file's length
 * with TagLib.
 */
#include "support/audiofixtures.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>

#include <cmath>

QByteArray SinePcm(double seconds, double frequency, double amplitude)
{
    // The frame count is truncated, and each frame takes 4 bytes (two channels of 2 bytes). For
    // example, 0.5 s gives 22050 frames and 88200 bytes.
    const int frames = int(seconds * 44100);
    QByteArray pcm(frames * 4, Qt::Uninitialized);
    auto* out = reinterpret_cast<qint16*>(pcm.data());
    for (int i = 0; i < frames; ++i) {
        // Amplitude scales full scale 32767, so the default 0.5 peaks at lround(16383.5) = 16384.
        const auto value =
            qint16(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * frequency * i / 44100.0)));
        // The same sample goes to both channels.
        out[2 * i] = value;
        out[2 * i + 1] = value;
    }
    return pcm;
}

bool WriteMp3(const QString& path, const QByteArray& pcm, const QStringList& lameOptions)
{
    QProcess lame;
    // These flags must match what SinePcm writes: raw input, 44.1 kHz, 16-bit signed
    // little-endian. The "-" added below makes lame read that input from stdin.
    QStringList args = {"--quiet",         "-r", "-s", "44.1", "--bitwidth", "16", "--signed",
                        "--little-endian", "-m", "j"};
    args << lameOptions << "-" << path;
    lame.start("lame", args);
    if (!lame.waitForStarted(30000))
        return false;
    lame.write(pcm);
    // Closing stdin tells lame the input has ended, so it can finish the file.
    lame.closeWriteChannel();
    // Success needs lame to finish within 60 s, exit with code 0, and leave the file behind.
    return lame.waitForFinished(60000) && lame.exitCode() == 0 && QFile::exists(path);
}

QByteArray StreamMp3(double seconds)
{
    // The folder is removed on return, so the file is read back before then.
    QTemporaryDir dir;
    const QString path = dir.filePath("stream.mp3");
    if (!WriteMp3(path, SinePcm(seconds, 440.0), {"-b", "128", "-t", "--cbr"}))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double FileSeconds(const QString& path)
{
    const TagLib::FileRef file(QFile::encodeName(path).constData(), true, TagLib::AudioProperties::Accurate);
    if (file.isNull() || !file.audioProperties())
        return -1;
    return file.audioProperties()->lengthInMilliseconds() / 1000.0;
}
