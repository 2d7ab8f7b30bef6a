#pragma once
// Helpers shared by the fuzz targets: the input as a file for readers that take a path, and
// a check that reports a broken promise as a crash so libFuzzer keeps the input.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// Writes the bytes to this process's own file with the given ending ("mp3", "fb2.zip") and
// returns its path; the file is reused by every run of the process.
inline QString WriteFuzzInput(const QString& extension, const std::uint8_t* data, std::size_t size)
{
    const QString path = QDir::tempPath() +
                         QStringLiteral("/ploxa-fuzz-%1-input.%2").arg(getpid()).arg(extension);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

// A property the code promises; its failure is a finding like a crash.
#define FUZZ_EXPECT(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "broken promise: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)
