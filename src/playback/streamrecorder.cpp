/*
 * Names, moves and tags recording files, and runs the recorder around the sound layer's encoder.
 * Start opens an encoder and stores its session under Lock with a new Generation. Finish runs from
 * the encoder's notification or from Stop, and only for the current generation while Active; it
 * tags the file, moves it and reports it. With a song split, each title change is queued with its
 * download position. A split thread, started on the first change, waits for the decoder to pass
 * that position, then SplitTo finishes the file and starts the next song's file. Locks are taken
 * as SplitLock, then Lock.
 */
#include "playback/streamrecorder.h"

#include "library/audiotags.h"
#include "playback/streamtitle.h"
#include "util/textutils.h"
#include "util/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <taglib/fileref.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <chrono>

namespace {

const QString MakerHomePage = QStringLiteral("https://ploxa.org/");

TagLib::String Utf8(const QString& text)
{
    return TagLib::String(text.toUtf8().constData(), TagLib::String::UTF8);
}

// Puts " (n)" before the suffix, counting from 2 until a name is unused. For example, with "a.mp3"
// taken and "a (2).mp3" free, the result is "a (2).mp3".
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
    // An unreadable file gives a length of 0 instead of an error.
    if (file.isNull() || !file.audioProperties())
        return 0;
    return file.audioProperties()->lengthInMilliseconds() / 1000.0;
}

} // namespace

TRecordingTitle RecordingTitleOf(const QString& stationName, const QString& streamTitle)
{
    // The search starts at index 1, so a leading dash does not split the title. "-Intro" stays
    // whole, while "Band - Song" gives "Band" and "Song".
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

QString SafeFileNamePart(const QString& text)
{
    QString name = CleanFileName(text);
    // These characters become spaces, and simplified() below collapses them, so "a<<b" ends up as
    // "a b".
    for (QChar& c : name)
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    name = name.simplified();
    // Each pass strips one dot from the front, or else from the back, and trims again. "..x." ends
    // up as "x".
    while (name.startsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char('.')))
        name = (name.startsWith(QLatin1Char('.')) ? name.mid(1) : name.chopped(1)).trimmed();
    name = name.left(100).trimmed();
    return name.isEmpty() ? QStringLiteral("Unknown") : name;
}

QString SongFileName(const QString& stationName, const QString& streamTitle, bool partial)
{
    QString name;
    // A blank title names the file after the station alone, with no artist split.
    if (streamTitle.trimmed().isEmpty()) {
        name = SafeFileNamePart(stationName);
    } else {
        const TRecordingTitle song = RecordingTitleOf(stationName, streamTitle.trimmed());
        name = SafeFileNamePart(song.Artist) + QStringLiteral(" - ") + SafeFileNamePart(song.Title);
    }
    if (partial)
        name += QStringLiteral(" (partial)");
    return name + QStringLiteral(".mp3");
}

QString MoveRecordingFile(const QString& source, const QString& target)
{
    if (!QFileInfo(source).isFile())
        return {};
    // The same free name is used for the rename and for the copy, so an existing file is never
    // replaced.
    const QString destination = FreeName(target);
    if (QFile::rename(source, destination))
        return destination;
    // Another file system: the copy only takes the final name once it is complete.
    const QString part = destination + QStringLiteral(".part");
    // A leftover .part file from an earlier failure would make QFile::copy fail, because it does
    // not overwrite.
    QFile::remove(part);
    // The size check catches a short copy. On any failure the source stays, so the audio is still
    // under its temporary name.
    if (!QFile::copy(source, part) || QFileInfo(part).size() != QFileInfo(source).size() ||
        !QFile::rename(part, destination)) {
        QFile::remove(part);
        return {};
    }
    // The source goes only once the destination holds the complete copy.
    QFile::remove(source);
    return destination;
}

bool TagRecording(const QString& path, const QString& artist, const QString& title, const QString& year,
                  const QString& comment)
{
    {
        // The MPEG file lives in this block, so TagLib has saved and closed it before the ID3v1
        // writer opens the same path.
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
    // Starts from the tag read back from the file, then sets the same four fields as above, so
    // both tags carry the same text.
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
    {
        // Setting this under PendingLock wakes the split thread's wait. It also makes
        // OnStreamTitle stop queuing titles and stop starting the thread.
        std::lock_guard pending(PendingLock);
        SplitThreadEnding = true;
    }
    PendingWake.notify_all();
    // The thread exists only after a title change has arrived. Joining also waits for a SplitTo it
    // may be running.
    if (SplitThread.joinable())
        SplitThread.join();
    if (Sound::IsInitialised())
        Sound::FlushCallbacks();
}

void TStreamRecorder::SetSongSplit(std::optional<TSongSplit> split)
{
    std::lock_guard splitting(SplitLock);
    Split = std::move(split);
}

QString TStreamRecorder::Start(HSOUND channel, const TEncodeSessionDesc& session)
{
    // Finishes a running recording and drops the title watch of an ended one.
    Stop();
    // SplitLock stays held through the encoder start and the sync setup, so a Stop on another
    // thread runs wholly before or wholly after.
    std::lock_guard splitting(SplitLock);
    if (!Split)
        return StartEncoder(channel, session);
    const QString title =
        ParseStreamTitle(Sound::ChannelGetTags(channel, Sound::ETagKind::Meta).value(0)).Title;
    // SongNumber only grows for the recorder's lifetime. The first file is number 1.
    TEncodeSessionDesc first = SongSession(session, title, ++SongNumber);
    // This keeps the first file partial even if a later title change clears EndsMidSong.
    first.StartsMidSong = true;
    const QString error = StartEncoder(channel, first);
    // The title sync is set only when the encoder started.
    if (error.isEmpty())
        TitleSync =
            Sound::ChannelSetSync(channel, Sound::ESyncKind::Meta,
                                  [this](HSOUND, HSOUND playing, std::uint32_t) { OnStreamTitle(playing); });
    return error;
}

TEncodeSessionDesc TStreamRecorder::SongSession(const TEncodeSessionDesc& base, const QString& streamTitle,
                                                int number) const
{
    TEncodeSessionDesc song = base;
    const TRecordingTitle title = RecordingTitleOf(Split->StationName, streamTitle.trimmed());
    song.Artist = title.Artist;
    song.Title = title.Title;
    song.SplitSong = true;
    song.DropPartial = Split->DropPartial;
    song.StationName = Split->StationName;
    song.StreamTitle = streamTitle;
    song.StartsMidSong = false;
    // Only SplitTo clears this flag, so a song ended by Stop counts as partial.
    song.EndsMidSong = true;
    const QString name = SongFileName(Split->StationName, streamTitle, false);
    // The number keeps two songs of the same name apart while one still waits to be moved.
    song.TempFileName = QDir(Split->TempFolder).filePath(QString::number(number) + QLatin1Char(' ') + name);
    song.FileName = QDir(Split->Folder).filePath(name);
    return song;
}

void TStreamRecorder::OnStreamTitle(HSOUND channel)
{
    const QString title =
        ParseStreamTitle(Sound::ChannelGetTags(channel, Sound::ETagKind::Meta).value(0)).Title;
    // The title arrives with the received bytes; the decoder, whose sound is recorded, is
    // behind by what the buffer holds.
    const std::int64_t boundary = Sound::StreamGetFilePosition(channel, Sound::EFilePosition::Downloaded);
    {
        std::lock_guard guard(Lock);
        // A title from a channel that is not being recorded is ignored. Lock is released before
        // PendingLock is taken, so the two are not nested here.
        if (!Active || Channel != channel)
            return;
    }
    std::lock_guard pending(PendingLock);
    if (SplitThreadEnding)
        return;
    Pending.push_back({title, boundary});
    // The split thread starts on the first queued title and then runs until the destructor.
    if (!SplitThread.joinable())
        SplitThread = std::thread([this] { RunSplits(); });
    PendingWake.notify_all();
}

void TStreamRecorder::DropPendingSplits()
{
    std::lock_guard pending(PendingLock);
    Pending.clear();
}

void TStreamRecorder::RunSplits()
{
    for (;;) {
        TPendingSplit next;
        {
            std::unique_lock pending(PendingLock);
            PendingWake.wait(pending, [this] { return SplitThreadEnding || !Pending.empty(); });
            if (SplitThreadEnding)
                return;
            // The front is copied, not popped, so Stop's DropPendingSplits can still discard it
            // while its audio is ahead of the decoder.
            next = Pending.front();
        }
        HSOUND channel = 0;
        {
            std::lock_guard guard(Lock);
            channel = Active ? Channel : 0;
        }
        const std::int64_t decoding =
            channel ? Sound::StreamGetFilePosition(channel, Sound::EFilePosition::Decoding) : -1;
        // Example: decoding at 5000 with a boundary of 8000 waits 20 ms and checks again. A zero
        // boundary or a negative decoding position splits at once.
        if (channel && next.Boundary > 0 && decoding >= 0 && decoding < next.Boundary) {
            std::unique_lock pending(PendingLock);
            // The predicate watches only SplitThreadEnding, so the destructor cuts the poll short
            // but new titles do not.
            PendingWake.wait_for(pending, std::chrono::milliseconds(20),
                                 [this] { return SplitThreadEnding; });
            continue;
        }
        {
            std::lock_guard pending(PendingLock);
            if (!Pending.empty())
                Pending.pop_front();
        }
        // With no active recording the title is dropped. If Stop ran meanwhile, SplitTo returns at
        // its Active check.
        if (channel)
            SplitTo(channel, next.Title);
    }
}

void TStreamRecorder::SplitTo(HSOUND channel, const QString& title)
{
    // SplitLock keeps this apart from Stop and Start. A Stop either comes first, so this returns,
    // or comes after the next file has started.
    std::lock_guard splitting(SplitLock);
    TEncodeSessionDesc current;
    {
        std::lock_guard guard(Lock);
        // A title equal to the current one is not a song change.
        if (!Active || Channel != channel || !Split || title == Session.StreamTitle)
            return;
        // The song ran to its end: the title changed while it was recorded.
        Session.EndsMidSong = false;
        current = Session;
    }
    Sound::EncodeStop(channel);
    // This finishes the current generation, unless the encoder's notification for it got there
    // first.
    FinishRecording();
    // A next file that cannot start ends the recording; the finished songs are kept.
    StartEncoder(channel, SongSession(current, title, ++SongNumber));
}

QString TStreamRecorder::StartEncoder(HSOUND channel, const TEncodeSessionDesc& session)
{
    // A double quote would end the quoted %1 in EncoderCommand, so such names are refused on both
    // paths.
    if (session.TempFileName.contains(QLatin1Char('"')))
        return Translate(QStringLiteral("The recording file name is not allowed: %1"))
            .arg(session.TempFileName);
    // Removing a leftover file first means an encoder that writes nothing leaves no old audio to
    // be tagged as this recording.
    QFile::remove(session.TempFileName);
    HSOUND encoder = 0;
    if (CopyMp3Streams && Sound::ChannelIsMp3Stream(channel)) {
        // The station's own frames: already MP3, so nothing to decode or encode.
        encoder = Sound::EncodeCopyStart(channel, session.TempFileName);
        if (encoder == 0)
            return Translate(QStringLiteral("The recording file could not be created: %1"))
                .arg(session.TempFileName);
    } else {
        encoder = Sound::EncodeStart(channel, EncoderCommand.arg(session.TempFileName), Sound::EncodeAutoFree);
        if (encoder == 0)
            return Translate(QStringLiteral("The MP3 encoder could not be started (%1)"))
                .arg(EncoderCommand.section(QLatin1Char(' '), 0, 0));
    }
    int generation = 0;
    {
        std::lock_guard guard(Lock);
        Session = session;
        Channel = channel;
        Active = true;
        // The notification keeps its own generation, so a late notification of a finished file
        // cannot finish the next one.
        generation = ++Generation;
    }
    Sound::EncodeSetNotify(encoder, [this, generation](HSOUND, int) { Finish(generation); });
    return {};
}

void TStreamRecorder::Stop()
{
    HSOUND channel = 0;
    HSOUND sync = 0;
    {
        // This takes SplitLock before Lock, the same order SplitTo uses.
        std::lock_guard splitting(SplitLock);
        bool active = false;
        {
            std::lock_guard guard(Lock);
            active = Active;
            channel = Channel;
            // The exchange leaves TitleSync at 0, so a second Stop removes nothing.
            sync = std::exchange(TitleSync, 0);
        }
        // A title still waiting for its audio belongs to a recording that ends here.
        DropPendingSplits();
        if (active) {
            // Returns once the encoder has written its file; the notification may finish it first.
            Sound::EncodeStop(channel);
            FinishRecording();
        }
    }
    // A title change waiting for the lock finds the recording inactive.
    if (sync != 0)
        Sound::ChannelRemoveSync(channel, sync);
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
        // The current generation means this finishes whatever recording is active now. With none
        // active, Finish returns at its Active check.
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
        // An older generation, or a second finish of the same one, returns here. Clearing Active
        // under Lock makes the finish happen only once.
        if (!Active || generation != Generation)
            return;
        Active = false;
        result.Session = Session;
    }
    const TEncodeSessionDesc& session = result.Session;
    result.FileName = session.TempFileName;
    // Only split songs can be partial. A single recording keeps SplitSong false even though both
    // mid-song flags default to true.
    result.Partial = session.SplitSong && (session.StartsMidSong || session.EndsMidSong);
    if (result.Partial && session.DropPartial) {
        QFile::remove(session.TempFileName);
        result.Dropped = true;
        result.FileName.clear();
        // A dropped song is still reported, with Dropped set and no file name.
        if (Finished)
            Finished(result);
        return;
    }
    QString target = session.FileName;
    // A kept partial song goes into the planned folder under a name such as "Band - Song
    // (partial).mp3".
    if (result.Partial)
        target =
            QFileInfo(target).dir().filePath(SongFileName(session.StationName, session.StreamTitle, true));
    if (!QFileInfo(session.TempFileName).isFile() || QFileInfo(session.TempFileName).size() == 0) {
        // An empty file (stopped before the first frame) is nothing worth keeping.
        if (QFileInfo(session.TempFileName).isFile())
            QFile::remove(session.TempFileName);
        result.Error = Translate(QStringLiteral("Nothing was recorded: the encoder wrote no file"));
    } else {
        result.Seconds = LengthSeconds(session.TempFileName);
        // A tagging failure sets Error but the move still runs. A failed move then overwrites that
        // error.
        if (!TagRecording(session.TempFileName, session.Artist, session.Title,
                          QDate::currentDate().toString(QStringLiteral("yyyy")), MakerHomePage))
            result.Error = Translate(QStringLiteral("The recording could not be tagged"));
        QDir().mkpath(QFileInfo(target).absolutePath());
        const QString moved = MoveRecordingFile(session.TempFileName, target);
        if (moved.isEmpty())
            result.Error =
                Translate(QStringLiteral("The recording could not be moved to %1; it is kept as %2"))
                    .arg(QFileInfo(target).absolutePath(), session.TempFileName);
        else
            result.FileName = moved;
    }
    if (Finished)
        Finished(result);
}
