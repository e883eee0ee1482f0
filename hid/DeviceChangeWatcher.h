#pragma once

#include "os/Waitable.h"

// A source of "HID devices may have arrived or left" notices that the
// program's event loop can wait on: udev for real devices on Linux, the
// virtual bus for virtual ones. It only wakes the loop; what changed is found
// out by enumerating again.
class TDeviceChangeWatcher {
public:
    virtual ~TDeviceChangeWatcher() = default;

    // Becomes ready when a notice is pending. Stays valid, and the same, for
    // the watcher's lifetime; owned by the watcher.
    virtual TWaitable Waitable() const = 0;

    // Takes every pending notice, so Waitable() is no longer ready until the
    // next one. Never blocks.
    virtual void Drain() = 0;
};
