/*
 * Reads and writes the two recording switches as integers in the INI file. Any non-zero stored
 * value reads as on, and a missing key reads as off.
 */
#include "shell/recording/recordingoptions.h"

#include "shell/common/inifile.h"

namespace {
const QString Section = QStringLiteral("Recording");
const QString SplitKey = QStringLiteral("SplitPerSong");
const QString DropKey = QStringLiteral("DropPartialSongs");
} // namespace

TRecordingOptions ReadRecordingOptions(const TIniFile& ini)
{
    TRecordingOptions options;
    options.SplitPerSong = ini.ReadInteger(Section, SplitKey, 0) != 0;
    options.DropPartialSongs = ini.ReadInteger(Section, DropKey, 0) != 0;
    return options;
}

void WriteRecordingOptions(TIniFile& ini, const TRecordingOptions& options)
{
    // Both keys are written each time, as 1 or 0.
    ini.WriteInteger(Section, SplitKey, options.SplitPerSong ? 1 : 0);
    ini.WriteInteger(Section, DropKey, options.DropPartialSongs ? 1 : 0);
}
