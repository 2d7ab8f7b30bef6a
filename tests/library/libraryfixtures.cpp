/*
 * Builds the audio files and raw tag bytes that the library tests read. A GStreamer pipeline
 * encodes eight buffers of audiotestsrc output into a chosen container once per format for each
 * test program, and later requests only copy that template into place. TagLib then writes title,
 * artist, album, year, track and a genre text into the copy. Separately, ID3v2.3 tag bytes are
 * assembled by hand, with sync-safe and big-endian size helpers, so a test controls every byte of
 * each frame.
 */
#include "libraryfixtures.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QPair>
#include <QTemporaryDir>

#include <gst/gst.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

namespace {
// Maps an extension to the GStreamer elements placed between audioconvert and filesink; a format
// not in the table yields an empty array from QHash::value.
QByteArray EncoderOf(const QString& format)
{
    static const QHash<QString, QByteArray> encoders = {
        {"mp3", "lamemp3enc"},
        {"ogg", "vorbisenc ! oggmux"},
        {"opus", "audioresample ! opusenc ! oggmux"},
        {"oga", "vorbisenc ! oggmux"}, // TagLib 1.13 cannot read back an Ogg FLAC it tagged
        {"flac", "flacenc"},
        {"wav", "wavenc"},
        {"m4a", "avenc_aac ! mp4mux"},
    };
    return encoders.value(format);
}

// Runs the pipeline synchronously: it sets the playing state, then waits up to 30 seconds on the
// bus for end of stream or an error. Only end of stream counts as success; an error, a timeout
// (null message) or a description that cannot be parsed returns false.
bool Encode(const QString& path, const QString& format)
{
    gst_init(nullptr, nullptr);
    // The path is quoted inside the description so a location with spaces stays one property
    // value.
    const QByteArray description = "audiotestsrc num-buffers=8 ! audioconvert ! " + EncoderOf(format) +
                                   " ! filesink location=\"" + QFile::encodeName(path) + "\"";
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.constData(), &error);
    if (!pipeline) {
        g_clear_error(&error);
        return false;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message =
        gst_bus_timed_pop_filtered(bus, 30 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool done = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    // The pipeline is set to the NULL state before its last reference is dropped, as GStreamer
    // requires, which also lets the filesink close the file.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return done;
}

// Encodes a size as an ID3v2 sync-safe integer: four big-endian bytes of seven bits each, so no
// byte has its top bit set. For 200 = 1·128 + 72 the bytes are 00 00 01 48. Sizes of 2^28 or more
// lose their top bits.
QByteArray SyncSafe(quint32 size)
{
    QByteArray bytes(4, '\0');
    for (int i = 3; i >= 0; --i) {
        bytes[i] = char(size & 0x7F);
        size >>= 7;
    }
    return bytes;
}

// Plain four-byte big-endian form, used for ID3v2.3 frame sizes, which are not sync-safe: 300
// gives 00 00 01 2C.
QByteArray BigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 3; i >= 0; --i) {
        bytes[i] = char(value & 0xFF);
        value >>= 8;
    }
    return bytes;
}
} // namespace

bool WriteAudioFile(const QString& path, const QString& format)
{
    // Each format is encoded once per test program and copied from then on.
    static QTemporaryDir cache;
    // The template is named by extension inside one temporary directory kept for the whole
    // program, so each format has one cached file.
    const QString cached = cache.filePath(QStringLiteral("template.") + format);
    if (!QFile::exists(cached) && !Encode(cached, format))
        return false;
    // QFile::copy does not overwrite an existing file, so any earlier file at path is removed
    // first.
    QFile::remove(path);
    // The mode is set after copying, so every copy starts as owner read/write and group read
    // whatever the template had.
    return QFile::copy(cached, path) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

bool WriteTagLibTag(const QString& path, const TMP3Tag& tag, const QString& genreText)
{
    // TagLib picks the file type from the path; a type it cannot handle leaves the reference null
    // and nothing is written.
    TagLib::FileRef file(QFile::encodeName(path).constData());
    if (file.isNull() || !file.tag())
        return false;
    const auto text = [](const QString& value) {
        return TagLib::String(value.toUtf8().constData(), TagLib::String::UTF8);
    };
    file.tag()->setTitle(text(tag.Title));
    file.tag()->setArtist(text(tag.Artist));
    file.tag()->setAlbum(text(tag.Album));
    // A year that is not a number becomes 0 through toUInt.
    file.tag()->setYear(tag.Year.toUInt());
    file.tag()->setTrack(tag.Track);
    file.tag()->setGenre(text(genreText));
    // Only save() touches the file, and its result is the function's result.
    return file.save();
}

bool WriteTaggedFile(const QString& path, const QString& format, const TMP3Tag& tag, const QString& genreText)
{
    // The tag is written only when the untagged copy was made.
    return WriteAudioFile(path, format) && WriteTagLibTag(path, tag, genreText);
}

// Builds an ID3v2.3 header (version 3.0, no flags, sync-safe body size) followed by one frame per
// pair: id, big-endian content size, two zero flag bytes, then the content. For ("TIT2", "Hi") the
// content is 3 bytes and the frame 13, so the whole tag is 23 bytes.
QByteArray Id3v2Latin1Tag(const QList<QPair<QByteArray, QByteArray>>& frames)
{
    QByteArray body;
    for (const auto& [id, text] : frames) {
        const QByteArray content = '\0' + text; // encoding byte 0: "Latin-1"
        body += id + BigEndian32(quint32(content.size())) + QByteArray(2, '\0') + content;
    }
    return QByteArray("ID3\x03\x00\x00", 6) + SyncSafe(quint32(body.size())) + body;
}
