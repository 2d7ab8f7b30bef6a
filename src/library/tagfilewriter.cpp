/*
 * Puts a tag edit into an audio file without touching the file until the edit has succeeded.
 * WriteTagFields checks that the path is an existing file that may be written, copies it byte for
 * byte into a temporary file in the same folder, lets TagLib set the chosen fields on that copy,
 * gives the copy the original's permissions and renames it over the original. Every failure
 * returns a translated reason built by NotWritten. The temporary copy is removed when the
 * QTemporaryFile goes out of scope, unless the rename has made it the file.
 */
#include "library/tagfilewriter.h"

#include "storage/schemaseed.h"
#include "util/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <exception>
#include <filesystem>
#include <system_error>

namespace {
TagLib::String TagText(const QString& value)
{
    // TagLib gets the text as UTF-8 bytes, so characters outside Latin-1 keep their meaning.
    return TagLib::String(value.toUtf8().constData(), TagLib::String::UTF8);
}

QString NotWritten(const QString& path, const char* reason)
{
    return Translate(QStringLiteral("The tags were not written into %1: %2"))
        .arg(QDir::toNativeSeparators(path), Translate(QString::fromLatin1(reason)));
}

QString GenreText(int genre)
{
    const std::vector<QString>& names = MediaGenreNames();
    // Genre numbers count from 1 into MediaGenreNames: genre 1 takes names[0], and 0, negatives or
    // any number past the list give an empty name.
    return genre >= 1 && genre <= int(names.size()) ? names[size_t(genre - 1)] : QString();
}

bool CopyInto(const QString& path, QFile& target)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    while (!source.atEnd()) {
        // Copies in blocks of 1 MiB (1 << 20 bytes); an empty read before the end or a short write
        // fails the copy, so a truncated copy never replaces the file.
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() || target.write(block) != block.size())
            return false;
    }
    return target.flush();
}

bool WriteTag(const QString& copy, int fields, const TTagEditValues& values)
{
    try {
        // A null reference or a file without a tag means TagLib could not handle the file, so
        // nothing is set.
        TagLib::FileRef file(QFile::encodeName(copy).constData());
        if (file.isNull() || !file.tag())
            return false;
        TagLib::Tag* tag = file.tag();
        if (fields & TagField::Title)
            tag->setTitle(TagText(values.Title));
        if (fields & TagField::Artist)
            tag->setArtist(TagText(values.Artist));
        if (fields & TagField::Album)
            tag->setAlbum(TagText(values.Album));
        // toUInt gives 0 for an empty or non-numeric year.
        if (fields & TagField::Year)
            tag->setYear(values.Year.toUInt());
        if (fields & TagField::Comment)
            tag->setComment(TagText(values.Comment));
        if (fields & TagField::Genre)
            tag->setGenre(TagText(GenreText(values.Genre)));
        // Only a successful save counts; an exception from TagLib also ends as false, so no
        // exception leaves this function.
        return file.save();
    } catch (const std::exception&) {
        return false;
    }
}
} // namespace

QString WriteTagFields(const QString& path, int fields, const TTagEditValues& values)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return NotWritten(path, UI_TEXT("the file does not exist"));
    // A file without any write permission counts as read-only for every user, the
    // administrator included: someone made it so on purpose.
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (!info.isWritable() || !(info.permissions() & anyWrite))
        return NotWritten(path, UI_TEXT("the file is read-only"));
    // Beside the file (same disk, so the rename replaces it in one step), with its extension
    // (TagLib tells the format by it).
    QTemporaryFile copy(info.absolutePath() + QStringLiteral("/.") + info.completeBaseName() +
                        QStringLiteral(".XXXXXX.") + info.suffix());
    if (!copy.open())
        return NotWritten(path, UI_TEXT("no copy could be made in its folder"));
    if (!CopyInto(path, copy))
        return NotWritten(path, UI_TEXT("the file could not be copied"));
    // Closed so its bytes are on disk before TagLib reopens it by name; the QTemporaryFile still
    // owns the name and deletes it on each early return below.
    copy.close();
    if (!WriteTag(copy.fileName(), fields, values))
        return NotWritten(path, UI_TEXT("the tag could not be written"));
    copy.setPermissions(info.permissions());
    std::error_code error;
    // The error_code form of rename reports failure through error instead of throwing.
    std::filesystem::rename(QFile::encodeName(copy.fileName()).constData(),
                            QFile::encodeName(path).constData(), error);
    if (error)
        return NotWritten(path, UI_TEXT("the file could not be replaced"));
    copy.setAutoRemove(false); // it is the file now
    return QString();
}
