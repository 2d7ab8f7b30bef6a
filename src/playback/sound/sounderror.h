#pragma once
// Error codes of the sound layer and their texts. The numbers are the ones the player shows
// to the user ("Error #%d: %s") and on which it decides to recover (-1 and 4), so they stay
// stable. Every sound call that fails sets the calling thread's last error code.
#include <QString>

namespace SoundError {
constexpr int Ok = 0;
constexpr int Memory = 1;
constexpr int FileOpen = 2;
constexpr int Driver = 3;
constexpr int BufferLost = 4;
constexpr int Handle = 5;
constexpr int Format = 6;
constexpr int Position = 7;
constexpr int Init = 8;
constexpr int Start = 9;
constexpr int Already = 14;
constexpr int NoChannel = 18;
constexpr int IllegalType = 19;
constexpr int IllegalParam = 20;
constexpr int NotPlaying = 24;
constexpr int NotFile = 27;
constexpr int NoInternet = 32;
constexpr int Create = 33;
constexpr int NotAvailable = 37;
constexpr int Decode = 38;
constexpr int Timeout = 40;
constexpr int FileFormat = 41;
constexpr int Codec = 44;
constexpr int Ended = 45;
constexpr int Unknown = -1;
} // namespace SoundError

// The fixed (untranslated) text of an error code; empty for codes without a text.
QString SoundErrorText(int code);

// Last error of the calling thread; 0 after a successful call.
int SoundErrorGetCode();
void SetSoundError(int code);
