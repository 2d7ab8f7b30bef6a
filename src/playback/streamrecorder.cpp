#include "playback/streamrecorder.h"

#include "library/audiotags.h"
#include "util/textutils.h"
#include "util/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <taglib/fileref.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

namespace {

const QString MakerHomePage = QStringLiteral("https://ploxa.org/");

TagLib::String Utf8(const QString& text)
{
    return TagLib::String(text.toUtf8().constData(), TagLib::String::UTF8);
}

QString FreeName(const QString& target)
{
    if (!QFileInfo::exists(target))
        return target;
    const QFileInfo info(target);
    for (int n = 2;; ++n) {
        const QString candidate = info.dir().filePath(
            QStringLiteral("%1 (%2).%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

double LengthSeconds(const QString& path)
{
    const TagLib::FileRef file(QFile::encodeName(path).constData());
    if (file.isNull() || !file.audioProperties())
        return 0;
    return file.audioProperties()->lengthInMilliseconds() / 1000.0;
}

} // namespace

TRecordingTitle RecordingTitleOf(const QString& stationName, const QString& streamTitle)
{
    const int dash = streamTitle.indexOf(QLatin1Char('-'), 1);
    if (dash > 0)
        return {streamTitle.left(dash).trimmed(), streamTitle.mid(dash + 1).trimmed()};
    return {stationName, streamTitle};
}

QString RecordingFileName(const QString& stationName, const QString& streamTitle, const QDateTime& at)
{
    QString name = CleanFileName(stationName);
    if (!streamTitle.isEmpty())
        name += QStringLiteral(" - ") + CleanFileName(streamTitle);
    return name + QStringLiteral(" - ") + at.toString(QStringLiteral("yyyy-MM-dd hh-mm-ss")) +
           QStringLiteral(".mp3");
}

QString MoveRecordingFile(const QString& source, const QString& target)
{
    if (!QFileInfo(source).isFile())
        return {};
    const QString destination = FreeName(target);
    if (QFile::rename(source, destination))
        return destination;
    // Another file system: the copy only takes the final name once it is complete.
    const QString part = destination + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(source, part) || QFileInfo(part).size() != QFileInfo(source).size() ||
        !QFile::rename(part, destination)) {
        QFile::remove(part);
        return {};
    }
    QFile::remove(source);
    return destination;
}

bool TagRecording(const QString& path, const QString& artist, const QString& title, const QString& year,
                  const QString& comment)
{
    {
        TagLib::MPEG::File file(QFile::encodeName(path).constData());
        if (!file.isValid())
            return false;
        TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
        tag->setArtist(Utf8(artist));
        tag->setTitle(Utf8(title));
        tag->setYear(year.toUInt());
        tag->setComment(Utf8(comment));
        // Only the ID3v2 tag: the ID3v1 tag comes from our own writer in the legacy code page.
        if (!file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v4,
                       TagLib::File::DoNotDuplicate))
            return false;
    }
    TMP3Tag tag;
    ReadAudioTag(path, tag);
    tag.FileName.clear();
    tag.Artist = artist;
    tag.Title = title;
    tag.Year = year;
    tag.Comment = comment;
    return WriteID3v1Tag(tag, path);
}

TStreamRecorder::~TStreamRecorder()
{
    // The encoder's notification must not reach a recorder that is gone.
    Stop();
    if (Sound::IsInitialised())
        Sound::FlushCallbacks();
}

QString TStreamRecorder::Start(HSOUND channel, const TEncodeSessionDesc& session)
{
    if (IsActive())
        Stop();
    if (session.TempFileName.contains(QLatin1Char('"')))
        return Translate(QStringLiteral("The recording file name is not allowed: %1"))
            .arg(session.TempFileName);
    QFile::remove(session.TempFileName);
    const HSOUND encoder =
        Sound::EncodeStart(channel, EncoderCommand.arg(session.TempFileName), Sound::EncodeAutoFree);
    if (encoder == 0)
        return Translate(QStringLiteral("The MP3 encoder could not be started (%1)"))
            .arg(EncoderCommand.section(QLatin1Char(' '), 0, 0));
    int generation = 0;
    {
        std::lock_guard guard(Lock);
        Session = session;
        Channel = channel;
        Active = true;
        generation = ++Generation;
    }
    Sound::EncodeSetNotify(encoder, [this, generation](HSOUND, int) { Finish(generation); });
    return {};
}

void TStreamRecorder::Stop()
{
    HSOUND channel = 0;
    {
        std::lock_guard guard(Lock);
        if (!Active)
            return;
        channel = Channel;
    }
    // Returns once the encoder has written its file; the notification may finish it first.
    Sound::EncodeStop(channel);
    FinishRecording();
}

bool TStreamRecorder::IsActive() const
{
    std::lock_guard guard(Lock);
    return Active;
}

void TStreamRecorder::FinishRecording()
{
    int generation = 0;
    {
        std::lock_guard guard(Lock);
        generation = Generation;
    }
    Finish(generation);
}

void TStreamRecorder::Finish(int generation)
{
    // One finish at a time: a stop arriving while the notification finishes waits for it.
    std::lock_guard finishing(FinishLock);
    TRecordingResult result;
    {
        std::lock_guard guard(Lock);
        if (!Active || generation != Generation)
            return;
        Active = false;
        result.Session = Session;
    }
    const TEncodeSessionDesc& session = result.Session;
    result.FileName = session.TempFileName;
    if (!QFileInfo(session.TempFileName).isFile() || QFileInfo(session.TempFileName).size() == 0) {
        result.Error = Translate(QStringLiteral("Nothing was recorded: the encoder wrote no file"));
    } else {
        result.Seconds = LengthSeconds(session.TempFileName);
        if (!TagRecording(session.TempFileName, session.Artist, session.Title,
                          QDate::currentDate().toString(QStringLiteral("yyyy")), MakerHomePage))
            result.Error = Translate(QStringLiteral("The recording could not be tagged"));
        QDir().mkpath(QFileInfo(session.FileName).absolutePath());
        const QString moved = MoveRecordingFile(session.TempFileName, session.FileName);
        if (moved.isEmpty())
            result.Error =
                Translate(QStringLiteral("The recording could not be moved to %1; it is kept as %2"))
                    .arg(QFileInfo(session.FileName).absolutePath(), session.TempFileName);
        else
            result.FileName = moved;
    }
    if (Finished)
        Finished(result);
}
