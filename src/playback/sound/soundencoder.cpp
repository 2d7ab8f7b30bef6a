/*
 * Runs one encoder. Start spawns the command with a pipe on its standard input, and StartCopy
 * opens a file; either way a writer thread running Run owns the output descriptor. Feed copies
 * each piece into Queue under Mutex and wakes that thread, which takes the whole queue at once and
 * writes it outside the lock. Run ends when Stop sets Stopping, when the program exits, or when a
 * copy write fails. It then closes the output, waits for the program, and posts the notification
 * through TSyncDispatcher; Running and FinishStatus let SetNotify still post one after that.
 */
#include "playback/sound/soundencoder.h"

#include "playback/sound/pcmformat.h"
#include "playback/sound/sounderror.h"
#include "playback/sound/soundlog.h"
#include "playback/sound/syncdispatcher.h"

#include <QFile>
#include <QProcess>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Passed to posix_spawnp so the program inherits this process's environment.
extern char** environ;

namespace {
// Beyond this much unwritten PCM (about six minutes) the program is not keeping up.
constexpr qsizetype MaxQueued = 64 * 1024 * 1024;
// Used twice by Run: the wait after closing the program's input, and the wait again after SIGKILL.
constexpr int FinishTimeoutMs = 15000;

// Least significant byte first, as WAV requires; for example, 16 becomes the bytes 10 00 00 00.
void PutLe32(QByteArray& out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

void PutLe16(QByteArray& out, quint16 value)
{
    out.append(char(value & 0xff));
    out.append(char(value >> 8));
}

// A WAV header for a stream of unknown length: both sizes at their maximum.
QByteArray StreamingWavHeader()
{
    // The header is 44 bytes in all: 12 for the RIFF part, 24 for the fmt chunk, and 8 for the
    // data chunk head.
    QByteArray header("RIFF");
    PutLe32(header, 0xffffffffu);
    header.append("WAVEfmt ");
    // In the WAV layout these are the fmt chunk's body size (16) and format tag 1 for plain PCM.
    PutLe32(header, 16);
    PutLe16(header, 1);
    PutLe16(header, PcmFormat::Channels);
    PutLe32(header, PcmFormat::Rate);
    PutLe32(header, quint32(PcmFormat::BytesPerSecond));
    PutLe16(header, PcmFormat::FrameBytes);
    PutLe16(header, PcmFormat::BytesPerSample * 8);
    header.append("data");
    PutLe32(header, 0xffffffffu);
    return header;
}

// A single write may take fewer bytes than asked, so it loops until done. On failure errno is left
// set, and Run's log line reads it.
bool WriteAll(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t written = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += written;
    }
    return true;
}

// Waits for the program; true when it ended within the time-out.
bool WaitForExit(int pid, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        // An error other than EINTR, such as a child already reaped, counts as ended, so the loop
        // does not spin until the deadline.
        if (done == pid || (done < 0 && errno != EINTR))
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        ::usleep(10000);
    }
}
} // namespace

std::shared_ptr<TSoundEncoder> TSoundEncoder::Start(HSOUND handle, const QString& commandLine, bool wavHeader,
                                                    int& error)
{
    // An empty or blank command line has no program to start.
    const QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty()) {
        error = SoundError::IllegalParam;
        return nullptr;
    }
    // argv points into these byte strings, so they must stay alive until posix_spawnp returns.
    std::vector<QByteArray> argBytes;
    for (const QString& word : words)
        argBytes.push_back(word.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& arg : argBytes)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    // Close-on-exec keeps both ends out of spawned programs. The dup2 onto standard input makes a
    // copy without it, so only that copy reaches the program.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = SoundError::Memory;
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    // The encoder's progress output is of no use to us.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns an error number instead of setting errno, hence
    // strerror(spawned).
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[0]);
    if (spawned != 0) {
        ::close(pipeFds[1]);
        qCWarning(lcSound) << "encoder could not start:" << words.first() << std::strerror(spawned);
        error = SoundError::FileOpen;
        return nullptr;
    }
    // Pid 0 is kept for copies, so a spawned program's pid marks this as a piped encoder.
    std::shared_ptr<TSoundEncoder> encoder(new TSoundEncoder(handle, pid, pipeFds[1]));
    // Fed before the writer starts, so the header is always the first piece written.
    if (wavHeader) {
        const QByteArray header = StreamingWavHeader();
        encoder->Feed(header.constData(), header.size());
    }
    // The thread holds a bare pointer; the destructor's Stop joins it before the object goes away.
    encoder->Writer = std::thread([raw = encoder.get()] { raw->Run(); });
    error = SoundError::Ok;
    return encoder;
}

std::shared_ptr<TSoundEncoder> TSoundEncoder::StartCopy(HSOUND handle, const QString& path, int& error)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) {
        qCWarning(lcSound) << "recording file could not be created:" << path << std::strerror(errno);
        error = SoundError::Create;
        return nullptr;
    }
    std::shared_ptr<TSoundEncoder> encoder(new TSoundEncoder(handle, 0, file));
    encoder->Writer = std::thread([raw = encoder.get()] { raw->Run(); });
    error = SoundError::Ok;
    return encoder;
}

TSoundEncoder::TSoundEncoder(HSOUND handle, int pid, int input) : Self(handle), Pid(pid), Input(input)
{
}

// Joining here keeps Run from running past the object's lifetime.
TSoundEncoder::~TSoundEncoder()
{
    Stop();
}

void TSoundEncoder::SetNotify(Sound::TEncodeNotifyProc proc)
{
    std::lock_guard lock(Mutex);
    // Still running: Run will take this proc and post it when it finishes.
    if (Running) {
        Notify = std::move(proc);
        return;
    }
    // The program already ended (a quick failure): the notification still comes, once.
    if (proc)
        TSyncDispatcher::Instance().Post(
            [proc, handle = Self, status = FinishStatus] { proc(handle, status); });
}

void TSoundEncoder::Feed(const char* pcm, qsizetype length)
{
    {
        std::lock_guard lock(Mutex);
        // After Stop or the end of writing, data is dropped without an error.
        if (!Running || Stopping)
            return;
        // Only this piece is dropped. Queued falls back to 0 each time Run takes the queue.
        if (Queued + length > MaxQueued) {
            qCWarning(lcSound) << "encoder is not keeping up; dropping sound";
            return;
        }
        Queue.emplace_back(pcm, length);
        Queued += length;
    }
    Wake.notify_one();
}

void TSoundEncoder::Stop()
{
    {
        std::lock_guard lock(Mutex);
        // Pieces already queued are still written, because Run reads Stopping in the same locked
        // step that takes the queue.
        Stopping = true;
    }
    Wake.notify_one();
    // Skipping the self-join avoids a deadlock when Stop runs on the writer thread.
    if (Writer.joinable() && Writer.get_id() != std::this_thread::get_id())
        Writer.join();
}

bool TSoundEncoder::IsActive() const
{
    std::lock_guard lock(Mutex);
    return Running && !Stopping;
}

void TSoundEncoder::Run()
{
    // A program that quits early closes its input; the write then fails with EPIPE instead of
    // the signal ending our process.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // The mask applies to this thread only; sigtimedwait below removes a pending SIGPIPE raised by
    // a failed write.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    bool died = false;
    bool broken = false;
    off_t copied = 0;
    for (;;) {
        std::deque<QByteArray> batch;
        bool stopping;
        {
            std::unique_lock lock(Mutex);
            // The 200 ms limit lets the loop check the program with waitpid even when no data
            // arrives.
            Wake.wait_for(lock, std::chrono::milliseconds(200),
                          [this] { return Stopping || !Queue.empty(); });
            batch.swap(Queue);
            Queued = 0;
            stopping = Stopping;
        }
        for (const QByteArray& piece : batch) {
            // Once broken, later pieces are taken and thrown away, so the queue cannot fill up
            // while waiting for the program to exit.
            if (!broken && !WriteAll(Input, piece)) {
                broken = true;
                // Example: pieces of 417 and 418 bytes were written and the third fails part way,
                // so the file is cut back to 835 bytes.
                if (IsCopy()) {
                    qCWarning(lcSound) << "recording file could not be written:" << std::strerror(errno);
                    // Pieces are whole frames: a half-written one is cut off again.
                    if (::ftruncate(Input, copied) != 0)
                        qCWarning(lcSound) << "half-written frame stays:" << std::strerror(errno);
                    died = true;
                }
                const timespec zero{0, 0};
                sigtimedwait(&pipeSignal, nullptr, &zero);
            } else {
                copied += off_t(piece.size());
            }
        }
        if (stopping || died)
            break;
        int status = 0;
        // WNOHANG reaps an exited program at once; because died is then set, WaitForExit below is
        // skipped.
        if (!IsCopy() && ::waitpid(Pid, &status, WNOHANG) == Pid) {
            died = true;
            break;
        }
    }
    ::close(Input);
    Input = -1;
    // The program gets up to 15 seconds to flush its output after end of input; a killed one is
    // waited for again so it is reaped.
    if (!IsCopy() && !died && !WaitForExit(Pid, FinishTimeoutMs)) {
        qCWarning(lcSound) << "encoder did not finish; ending it";
        ::kill(Pid, SIGKILL);
        WaitForExit(Pid, FinishTimeoutMs);
    }
    // Died covers a program that exited by itself and a copy that could not be written; every
    // other end, including Stop, is Freed.
    const int status = died ? Sound::EncodeNotifyDied : Sound::EncodeNotifyFreed;
    Sound::TEncodeNotifyProc notify;
    {
        std::lock_guard lock(Mutex);
        Running = false;
        FinishStatus = status;
        // Clearing Running and taking Notify under the lock SetNotify uses means a proc set at the
        // same time is either posted here or by SetNotify.
        notify = std::exchange(Notify, {});
    }
    if (notify)
        TSyncDispatcher::Instance().Post([notify, handle = Self, status] { notify(handle, status); });
}
