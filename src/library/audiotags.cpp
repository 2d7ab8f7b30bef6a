/*
 * Tag reading through TagLib and ID3v1 tag writing. ReadOpened is shared by both path forms: it
 * skips missing files, rejects files without decodable audio, and falls back to a name-based tag
 * when TagLib throws. The writer builds the 128-byte ID3v1.1 block, then either overwrites an
 * existing tag at the end of the file or appends one, cutting an appended tag off again if the
 * write fails.
 */
#include "library/audiotags.h"

#include "library/legacytext.h"
#include "library/librarylog.h"
#include "storage/schemaseed.h"

#include <QFile>
#include <QFileInfo>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <exception>
#include <filesystem>
#include <system_error>

namespace {
constexpr qint64 Id3v1Size = 128;

QString FromTagLib(const TagLib::String& text)
{
    return QString::fromStdWString(text.toWString()).trimmed();
}

// TagLib reads "7/12" as 7 already; numbers past the byte mean no usable track.
std::uint8_t TrackOf(unsigned int track)
{
    // Track 7 stays 7; track 300 becomes 0, since one byte cannot hold it.
    return track <= 255 ? std::uint8_t(track) : std::uint8_t(0);
}

bool IsDecodable(const TagLib::AudioProperties* properties)
{
    // A file counts as decodable when TagLib reports either a sample rate or a length.
    return properties && (properties->sampleRate() > 0 || properties->lengthInMilliseconds() > 0);
}

void Clear(TMP3Tag& tag)
{
    tag = TMP3Tag();
}

void Fallback(TMP3Tag& tag, const QString& path)
{
    Clear(tag);
    tag.FileName = path;
    tag.Title = QFileInfo(path).completeBaseName();
    tag.Genre = UnclassifiedGenre;
}

bool ReadOpened(const QByteArray& nativePath, const QString& path, TMP3Tag& tag)
{
    // The legacy text decoding is installed before TagLib decodes any text.
    InstallLegacyTagDecoding();
    std::error_code missing;
    // A file that is missing, or whose existence cannot be checked, returns false with the tag
    // left untouched, because the tag is cleared only after this check.
    if (!std::filesystem::exists(std::filesystem::path(nativePath.toStdString()), missing))
        return false;
    Clear(tag);
    try {
        // With its audio properties, as a decoder would see the file: one that has no audio
        // to speak of (an empty or cut-off file) is not read as a song.
        const TagLib::FileRef file(nativePath.constData(), true, TagLib::AudioProperties::Fast);
        if (file.isNull() || !IsDecodable(file.audioProperties()))
            return false;
        const TagLib::Tag* read = file.tag();
        if (!read)
            return true;
        tag.Track = TrackOf(read->track());
        tag.Title = FromTagLib(read->title());
        tag.Artist = FromTagLib(read->artist());
        tag.Album = FromTagLib(read->album());
        tag.Genre = MediaGenreIdOf(FromTagLib(read->genre()));
        tag.Year = read->year() == 0 ? QString() : QString::number(read->year());
        return true;
    } catch (const std::exception& error) {
        qCWarning(lcLibrary) << "reading the tag of" << path << "failed:" << error.what();
    } catch (...) {
        qCWarning(lcLibrary) << "reading the tag of" << path << "failed";
    }
    Fallback(tag, path);
    return false;
}

bool SeekAndWrite(QFile& file, qint64 position, const QByteArray& bytes)
{
    return file.seek(position) && file.write(bytes) == bytes.size() && file.flush();
}

QByteArray Field(const QString& text, int size)
{
    QByteArray bytes = EncodeLegacyTagText(text).left(size);
    // Texts are cut to the field and padded with zeros: a 5-byte title gets 25 zero bytes.
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

QByteArray Id3v1Bytes(const TMP3Tag& tag)
{
    QByteArray bytes("TAG");
    // 3 + 30 + 30 + 30 + 4 + 28 + 1 + 1 + 1 bytes make the 128 of an ID3v1 tag.
    bytes += Field(tag.Title, 30);
    bytes += Field(tag.Artist, 30);
    bytes += Field(tag.Album, 30);
    bytes += Field(tag.Year, 4);
    // 28 comment bytes and a zero: readers take byte 126 as the track only after a zero.
    bytes += Field(tag.Comment, 28);
    bytes += '\0';
    bytes += char(tag.Track);
    // Internal genre ids are 1-based and the byte is 0-based: id 1 writes 0, and an id of 0 or
    // above 126 writes 255.
    bytes += char(tag.Genre >= 1 && tag.Genre <= 126 ? tag.Genre - 1 : 255);
    return bytes;
}
} // namespace

std::uint8_t MediaGenreIdOf(const QString& genreText)
{
    const std::vector<QString>& names = MediaGenreNames();
    // Returns the 1-based position of the first name that matches, ignoring case, so duplicate
    // names resolve to the first.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].compare(genreText, Qt::CaseInsensitive) == 0)
            return std::uint8_t(i + 1);
    return 0;
}

bool ReadAudioTag(const QString& path, TMP3Tag& tag)
{
    return ReadOpened(QFile::encodeName(path), path, tag);
}

bool ReadAudioTag(const QByteArray& nativePath, TMP3Tag& tag)
{
    return ReadOpened(nativePath, QFile::decodeName(nativePath), tag);
}

bool HasID3v1Tag(const QString& path)
{
    QFile file(path);
    // A file shorter than 128 bytes cannot hold a tag and gives false.
    if (!file.open(QIODevice::ReadOnly) || file.size() < Id3v1Size || !file.seek(file.size() - Id3v1Size))
        return false;
    return file.read(3) == "TAG";
}

bool WriteID3v1Tag(const TMP3Tag& tag, const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.suffix().compare(QLatin1String("mp3"), Qt::CaseInsensitive) != 0)
        return false;
    QFile file(path);
    // A read-only recording still gets its tag, as the recorder expects.
    if (!info.isWritable())
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
    // The check for an existing tag opens the file on its own, before the read-write open.
    const bool overwrite = HasID3v1Tag(path);
    if (!file.open(QIODevice::ReadWrite)) {
        qCWarning(lcLibrary) << "cannot open" << path << "for its tag:" << file.errorString();
        return false;
    }
    const qint64 size = file.size();
    // A 10 000-byte file with a tag is written at 9 872; without a tag, the block is appended at
    // 10 000.
    const qint64 position = overwrite ? size - Id3v1Size : size;
    if (SeekAndWrite(file, position, Id3v1Bytes(tag)))
        return true;
    qCWarning(lcLibrary) << "writing the tag of" << path << "failed:" << file.errorString();
    // Only an appended tag is cut back to the old size; a failed overwrite leaves the file as it
    // stands.
    if (!overwrite)
        file.resize(size);
    return false;
}
