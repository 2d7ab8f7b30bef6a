#pragma once
// TStreamRecorder: records the playing station to an MP3 file in the temporary folder. A
// station that sends MP3 is recorded as it comes: the sound layer copies its frames into the
// file, nothing is decoded or encoded for it. Other stations (AAC, Ogg) go through the sound
// layer's encoder, which feeds the decoded channel to an outside MP3 encoder. When the
// recording ends (stopped, playback stopped, the channel freed or the encoder died) the file
// gets an ID3v2 tag (UTF-8) and an ID3v1 tag and moves into the recordings folder. A file
// that cannot be moved stays whole where it is: the move never leaves half a file behind.
//
// Threads: Start and Stop on the caller's thread; the finish runs at most once per recording,
// on the sound layer's callback thread (the encoder's notification) or on the thread that
// calls FinishRecording first. Finished is called on that thread.
#include "playback/sound/sound.h"

#include <QDateTime>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// What one recording is about.
struct TEncodeSessionDesc
{
    int FolderId = 0;   // the recordings folder in the media library, 0 when not known
    QString FolderPath; // that folder as the library holds it
    QString TempFileName;
    QString FileName;
    QString Artist;
    QString Title;
    // Split recordings: the stream title the file is named after, and whether the recording
    // began or ended in the middle of that song.
    bool SplitSong = false;
    bool DropPartial = false;
    QString StationName;
    QString StreamTitle;
    bool StartsMidSong = true;
    bool EndsMidSong = true;
};

// Splitting a recording at every change of the stream title, one file per song.
struct TSongSplit
{
    QString StationName;
    QString TempFolder; // where the encoder writes
    QString Folder;     // the recordings folder
    // The songs caught in the middle (the first and the last) are deleted instead of kept.
    bool DropPartial = false;
};

// A finished recording: where it ended up, its tag, its length, and an error text when the
// file could not be tagged or moved (FileName then names where the audio is kept).
struct TRecordingResult
{
    TEncodeSessionDesc Session;
    QString FileName;
    double Seconds = 0;
    QString Error;
    // A split song that began or ended in the middle; Dropped when it was deleted for that.
    bool Partial = false;
    bool Dropped = false;
};

struct TRecordingTitle
{
    QString Artist;
    QString Title;
};
// "Artist - Song" splits at the first "-" after the first character; anything else keeps the
// whole stream title as the song by the station.
TRecordingTitle RecordingTitleOf(const QString& stationName, const QString& streamTitle);
// "<station> - <stream title> - yyyy-MM-dd hh-mm-ss.mp3" with the names made safe for file
// names; without a stream title the middle part is left out.
QString RecordingFileName(const QString& stationName, const QString& streamTitle, const QDateTime& at);
// A part of a file name made safe: CleanFileName, then "<", ">" and control characters
// as spaces, no leading or trailing dots, at most 100 characters; "Unknown" when nothing is left.
QString SafeFileNamePart(const QString& text);
// A split song's file: "<artist> - <title>.mp3" from "Artist - Title" (else the station as
// the artist), " (partial)" before the extension for a song caught in the middle; without a
// stream title "<station>.mp3".
QString SongFileName(const QString& stationName, const QString& streamTitle, bool partial);
// Moves source to target without ever leaving a partial target: a rename, else a copy to a
// ".part" file beside the target renamed into place. An existing target gets " (2)", " (3)"...
// Returns the final path, empty when the file stayed where it was.
QString MoveRecordingFile(const QString& source, const QString& target);
// Writes title, artist, year and comment as an ID3v2.4 tag (UTF-8) and as an ID3v1 tag.
bool TagRecording(const QString& path, const QString& artist, const QString& title, const QString& year,
                  const QString& comment);

class TStreamRecorder
{
public:
    TStreamRecorder() = default;
    ~TStreamRecorder();
    TStreamRecorder(const TStreamRecorder&) = delete;
    TStreamRecorder& operator=(const TStreamRecorder&) = delete;

    // The encoder program: reads a WAV stream on its standard input; %1 is the output file.
    QString EncoderCommand = QStringLiteral("lame --quiet --alt-preset standard - \"%1\"");
    // MP3 stations are copied as received; false sends them through the encoder as well.
    bool CopyMp3Streams = true;
    // Every finished recording, on the thread that finished it.
    std::function<void(const TRecordingResult& result)> Finished;

    // Starts recording the channel into session.TempFileName. A recording already running is
    // finished first, so no recorded audio is lost. Returns an error text, empty on success.
    // With a song split set, the file names and tag come from the channel's stream title
    // instead of the session, and each change of the title ends the file and starts the next.
    QString Start(HSOUND channel, const TEncodeSessionDesc& session);
    // Set before Start; no value records one file.
    void SetSongSplit(std::optional<TSongSplit> split);
    // Stops the encoder of the recording and finishes it; returns once the file is in place.
    void Stop();
    bool IsActive() const;
    // Ends the running recording: tag, move, Finished. Nothing when none is active.
    void FinishRecording();

private:
    void Finish(int generation);
    QString StartEncoder(HSOUND channel, const TEncodeSessionDesc& session);
    TEncodeSessionDesc SongSession(const TEncodeSessionDesc& base, const QString& streamTitle,
                                   int number) const;
    // The channel's stream title changed (sound layer's callback thread): the split waits
    // until the decoder reaches the bytes that came with the new title.
    void OnStreamTitle(HSOUND channel);
    // The split thread: splits each waiting title once its audio is decoded.
    void RunSplits();
    void SplitTo(HSOUND channel, const QString& title);
    void DropPendingSplits();

    // Held across a whole split (stop, finish, start) and a whole Stop, so a stop never lets
    // a split start a new file after it.
    std::mutex SplitLock;
    std::optional<TSongSplit> Split;
    HSOUND TitleSync = 0;
    int SongNumber = 0;
    // Titles waiting for their audio: the title and the count of received bytes it came
    // after. Guarded by PendingLock, which is never held while taking SplitLock.
    struct TPendingSplit
    {
        QString Title;
        std::int64_t Boundary = 0;
    };
    std::mutex PendingLock;
    std::condition_variable PendingWake;
    std::deque<TPendingSplit> Pending;
    bool SplitThreadEnding = false;
    std::thread SplitThread;
    std::mutex FinishLock;
    mutable std::mutex Lock;
    TEncodeSessionDesc Session;
    HSOUND Channel = 0;
    bool Active = false;
    int Generation = 0;
};
