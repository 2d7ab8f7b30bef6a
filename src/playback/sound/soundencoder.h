#pragma once
// One running encoder: an outside program (such as "lame") that reads the channel's PCM on
// its standard input, or, for a station that sends MP3, a plain copy of the station's own
// frames into a file (no program, no encoding). The streaming thread hands data to Feed,
// which never blocks; a writer thread of the encoder pipes it to the program or writes it to
// the file. When the program ends, on its own or after Stop, or the file cannot take more
// (a full disk), the notification runs once on the sound layer's callback thread (also when
// it is set after the writing already ended).
//
// Owned by the sound layer's handle table and by its channel's stream.
#include "playback/sound/sound.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class TSoundEncoder
{
public:
    // Starts the program; nullptr with the sound error code in error when it cannot run.
    static std::shared_ptr<TSoundEncoder> Start(HSOUND handle, const QString& commandLine, bool wavHeader,
                                                int& error);
    // Creates (or empties) path for the copied frames; nullptr with the error code when it
    // cannot be written.
    static std::shared_ptr<TSoundEncoder> StartCopy(HSOUND handle, const QString& path, int& error);
    ~TSoundEncoder();
    TSoundEncoder(const TSoundEncoder&) = delete;
    TSoundEncoder& operator=(const TSoundEncoder&) = delete;

    HSOUND Handle() const { return Self; }
    // Takes the station's MP3 frames instead of PCM.
    bool IsCopy() const { return Pid == 0; }
    void SetNotify(Sound::TEncodeNotifyProc proc);
    void Feed(const char* pcm, qsizetype length);
    // Closes the program's input and waits until it has finished (killed after 15 seconds).
    void Stop();
    bool IsActive() const;

private:
    // pid 0: input is the copy's file.
    TSoundEncoder(HSOUND handle, int pid, int input);
    void Run();

    const HSOUND Self;
    const int Pid;
    int Input;

    mutable std::mutex Mutex;
    std::condition_variable Wake;
    std::deque<QByteArray> Queue;
    qsizetype Queued = 0;
    bool Stopping = false;
    bool Running = true;
    int FinishStatus = 0;
    Sound::TEncodeNotifyProc Notify;
    std::thread Writer;
};
