// libFuzzer target: audio files through our tag reader (TagLib underneath). The first byte
// picks the file's ending, which decides the format TagLib tries; the rest is the file. The
// reader never raises.
#include "common/fuzzinput.h"
#include "library/audiotags.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const char* const Endings[] = {"mp3", "ogg", "flac", "wav", "m4a", "opus", "oga", "wma", "MP3"};
    if (size == 0)
        return 0;
    const QString ending = QString::fromLatin1(Endings[data[0] % (sizeof(Endings) / sizeof(Endings[0]))]);
    const QString path = WriteFuzzInput(ending, data + 1, size - 1);
    TMP3Tag tag;
    (void)ReadAudioTag(path, tag);
    (void)HasID3v1Tag(path);
    (void)MediaGenreIdOf(tag.Title);
    return 0;
}
