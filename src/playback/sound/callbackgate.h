#pragma once
// The door between a stream and the GStreamer threads that call into it (bus messages, pad
// probes, element signals): every callback gets the gate as its user data and passes it
// before it touches the stream.
//
// Open() ends the setup: whatever the owner wrote before it is seen by every callback that
// passes afterwards. GStreamer hands work to its pooled threads through GLib's locks; the
// gate's own lock states that order in C++ terms instead of leaning on them.
// Close() refuses new callbacks and waits for those inside; DetachBus() then removes the bus
// handler and waits until no bus call can still be on its way in, so the owner can be freed.
// A callback never waits for the thread that closes the gate. A gate whose callbacks all run
// on one thread is closed from that thread with CloseFromInside(): nothing else can be inside,
// and the callback that closes it cannot wait for itself.
#include <condition_variable>
#include <mutex>

#include <gst/gst.h>

class TCallbackGate
{
public:
    explicit TCallbackGate(void* owner) : Owner(owner) {}
    TCallbackGate(const TCallbackGate&) = delete;
    TCallbackGate& operator=(const TCallbackGate&) = delete;

    // The bus's synchronous handler, called with this gate as its data.
    void AttachBus(GstElement* pipeline, GstBusSyncHandler handler);
    void Open();
    void Close();
    void CloseFromInside();
    void DetachBus(GstElement* pipeline);

    // One callback's way through: the owner while the gate is open, nullptr otherwise.
    class TPass
    {
    public:
        explicit TPass(gpointer gate);
        ~TPass();
        TPass(const TPass&) = delete;
        TPass& operator=(const TPass&) = delete;
        template <typename T> T* Owner() const { return static_cast<T*>(Inside ? Gate.Owner : nullptr); }

    private:
        TCallbackGate& Gate;
        bool Inside;
    };

private:
    static void BusReleased(gpointer gate);

    void* const Owner;
    std::mutex Mutex;
    std::condition_variable Changed;
    bool IsOpen = false;
    bool IsClosed = false;
    bool BusAttached = false;
    int Inside = 0;
};
