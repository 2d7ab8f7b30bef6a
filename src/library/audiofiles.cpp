/*
 * Decides by the file name alone whether the library accepts a file as audio.
 */
#include "library/audiofiles.h"

#include <array>

bool IsAudioFileName(const QString& fileName)
{
    static const std::array<QLatin1String, 7> extensions = {
        QLatin1String(".mp3"),  QLatin1String(".ogg"), QLatin1String(".wav"), QLatin1String(".flac"),
        QLatin1String(".opus"), QLatin1String(".oga"), QLatin1String(".m4a")};
    for (const QLatin1String& extension : extensions)
        if (fileName.size() > extension.size() && fileName.endsWith(extension, Qt::CaseInsensitive))
            return true;
    return false;
}
