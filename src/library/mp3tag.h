#pragma once
// The audio tag record: what the library keeps of a file's tag, and what the recorder stamps
// on a finished recording as an ID3v1 tag.
#include <QString>

#include <cstdint>

struct TMP3Tag
{
    // Set only when reading failed with an error.
    QString FileName;
    QString Title;
    QString Artist;
    QString Album;
    // As written in the tag.
    QString Year;
    // Never filled by reading.
    QString Comment;
    // 0 = none.
    std::uint8_t Track = 0;
    // A ploxa_media_genre id: 1-126 = ID3v1 genre number + 1, 255 unclassified, 0 no known genre.
    std::uint8_t Genre = 0;
};
