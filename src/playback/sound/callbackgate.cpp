/*
 * Keeps sound-layer callbacks from running into an object being torn down. Each callback holds a
 * TPass, which counts it as inside only while the gate is open, and Close waits until that count
 * is zero. The bus sync handler is tracked separately, because GStreamer calls BusReleased when it
 * lets go of the handler. Open after Close leaves the gate closed.
 */
#include "playback/sound/callbackgate.h"

void TCallbackGate::AttachBus(GstElement* pipeline, GstBusSyncHandler handler)
{
    {
        std::lock_guard lock(Mutex);
        BusAttached = true;
    }
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, handler, this, &TCallbackGate::BusReleased);
    gst_object_unref(bus);
}

void TCallbackGate::Open()
{
    std::lock_guard lock(Mutex);
    IsOpen = !IsClosed;
}

void TCallbackGate::Close()
{
    std::unique_lock lock(Mutex);
    IsOpen = false;
    IsClosed = true;
    // A pass held by the caller itself would keep Inside above zero forever; CloseFromInside sets
    // the same flags without waiting.
    Changed.wait(lock, [this] { return Inside == 0; });
}

void TCallbackGate::CloseFromInside()
{
    std::lock_guard lock(Mutex);
    IsOpen = false;
    IsClosed = true;
}

void TCallbackGate::DetachBus(GstElement* pipeline)
{
    {
        std::lock_guard lock(Mutex);
        if (!BusAttached)
            return;
    }
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    // The bus lets go of its handler once the last message already on its way has been handled.
    std::unique_lock lock(Mutex);
    Changed.wait(lock, [this] { return !BusAttached; });
}

void TCallbackGate::BusReleased(gpointer gate)
{
    auto* self = static_cast<TCallbackGate*>(gate);
    std::lock_guard lock(self->Mutex);
    self->BusAttached = false;
    self->Changed.notify_all();
}

TCallbackGate::TPass::TPass(gpointer gate) : Gate(*static_cast<TCallbackGate*>(gate))
{
    std::lock_guard lock(Gate.Mutex);
    Inside = Gate.IsOpen;
    if (Inside)
        ++Gate.Inside;
}

TCallbackGate::TPass::~TPass()
{
    if (!Inside)
        return;
    std::lock_guard lock(Gate.Mutex);
    if (--Gate.Inside == 0)
        Gate.Changed.notify_all();
}
