#pragma once
// How recordings are cut: one file for the whole recording, or one per song (at each change of
// the stream title), with the songs caught in the middle kept as "(partial)" or deleted.
// Kept in the INI file, section "Recording" ("SplitPerSong", "DropPartialSongs").
class TIniFile;

struct TRecordingOptions
{
    bool SplitPerSong = false;
    bool DropPartialSongs = false;
};

TRecordingOptions ReadRecordingOptions(const TIniFile& ini);
// Writes only the values that changed.
void WriteRecordingOptions(TIniFile& ini, const TRecordingOptions& options);
