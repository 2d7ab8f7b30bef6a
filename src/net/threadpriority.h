#pragma once
// Scheduling priority of the loader and download threads.
enum class EThreadPriority
{
    Normal,
    Lowest, // yields to the UI and to normal work
};

// Applies the priority to the calling thread. Best effort: a thread can lower its own
// priority but not raise it back without privileges.
void ApplyThreadPriority(EThreadPriority priority);
