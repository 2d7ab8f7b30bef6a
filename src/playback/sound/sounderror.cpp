/*
 * Keeps the last sound error separately for each thread and maps error codes to fixed English
 * texts.
 */
#include "playback/sound/sounderror.h"

namespace {
// Each thread starts at Ok, and a failure on one thread never shows in another thread's
// SoundErrorGetCode.
thread_local int LastError = SoundError::Ok;
}

QString SoundErrorText(int code)
{
    // The case numbers are the SoundError values (37 is NotAvailable). Codes not listed, including
    // 0, give an empty string.
    switch (code) {
    case 1:
        return QStringLiteral("Memory error");
    case 2:
        return QStringLiteral("Can't open the file");
    case 3:
        return QStringLiteral("Can't find a free sound driver");
    case 4:
        return QStringLiteral("The sample buffer was lost");
    case 5:
        return QStringLiteral("Invalid handle");
    case 6:
        return QStringLiteral("Unsupported sample format");
    case 7:
        return QStringLiteral("Invalid position");
    case 8:
        return QStringLiteral("BASS_Init has not been successfully called");
    case 9:
        return QStringLiteral("BASS_Start has not been successfully called");
    case 14:
        return QStringLiteral("Already initialized/paused/whatever");
    case 18:
        return QStringLiteral("Can't get a free channel");
    case 19:
        return QStringLiteral("An illegal type was specified");
    case 20:
        return QStringLiteral("An illegal parameter was specified");
    case 21:
        return QStringLiteral("No 3D support");
    case 22:
        return QStringLiteral("No EAX support");
    case 23:
        return QStringLiteral("Illegal device number");
    case 24:
        return QStringLiteral("Not playing");
    case 25:
        return QStringLiteral("Illegal sample rate");
    case 27:
        return QStringLiteral("The stream is not a file stream");
    case 29:
        return QStringLiteral("No hardware voices available");
    case 31:
        return QStringLiteral("The MOD music has no sequence data");
    case 32:
        return QStringLiteral("No internet connection could be opened");
    case 33:
        return QStringLiteral("Couldn't create the file");
    case 34:
        return QStringLiteral("Effects are not enabled");
    case 37:
        return QStringLiteral("Requested data is not available");
    case 38:
        return QStringLiteral("The channel is a \"decoding channel\"");
    case 39:
        return QStringLiteral("A sufficient DirectX version is not installed");
    case 40:
        return QStringLiteral("Connection timedout");
    case 41:
        return QStringLiteral("Unsupported file format");
    case 42:
        return QStringLiteral("Unavailable speaker");
    case 43:
        return QStringLiteral("Invalid BASS version (used by add-ons)");
    case 44:
        return QStringLiteral("Codec is not available/supported");
    case 45:
        return QStringLiteral("The channel/file has ended");
    // This is SoundError::Unknown, one of the codes the player recovers from.
    case -1:
        return QStringLiteral("Some other mystery problem");
    default:
        return QString();
    }
}

int SoundErrorGetCode()
{
    return LastError;
}

// The code stays until the same thread sets another one.
void SetSoundError(int code)
{
    LastError = code;
}
