#pragma once
#include <QString>

// Image types recognised by their first bytes; the values are the stored numbers.
enum class EImageKind
{
    Unknown = 0,
    Jpeg = 1,
    Gif = 2,
    Bmp = 3,
    Png = 4
};

// Reads the first 5 bytes: FF D8 FF is JPEG, "GIF" is GIF, 89 "PNG" is PNG, "BM" is BMP
// (tested in that order); shorter files and other bytes are Unknown. Raises EFileError when
// the file cannot be opened.
EImageKind ImageKind(const QString& file);
