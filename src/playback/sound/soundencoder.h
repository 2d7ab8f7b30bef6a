#pragma once
// One running encoder: an outside program (such as "lame") that reads the channel's PCM on
// its standard input. The streaming thread hands PCM to Feed, which never blocks; a writer
// thread of the encoder pipes it to the program. When the program ends, on its own or after
// Stop, the notification runs once on the sound layer's callback thread (also when it is set
// after the program already ended).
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
    ~TSoundEncoder();
    TSoundEncoder(const TSoundEncoder&) = delete;
    TSoundEncoder& operator=(const TSoundEncoder&) = delete;

    HSOUND Handle() const { return Self; }
    void SetNotify(Sound::TEncodeNotifyProc proc);
    void Feed(const char* pcm, qsizetype length);
    // Closes the program's input and waits until it has finished (killed after 15 seconds).
    void Stop();
    bool IsActive() const;

private:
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
