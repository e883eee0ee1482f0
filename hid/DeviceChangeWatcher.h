#pragma once

// A source of "HID devices may have arrived or left" notices that the
// program's event loop can wait on: udev for real devices, the virtual bus for
// virtual ones. It only wakes the loop; what changed is found out by
// enumerating again.
class TDeviceChangeWatcher {
public:
    virtual ~TDeviceChangeWatcher() = default;

    // A file descriptor that becomes readable when a notice is pending. Stays
    // valid, and the same, for the watcher's lifetime.
    virtual int Fd() const = 0;

    // Takes every pending notice, so Fd() is no longer readable until the next
    // one. Never blocks.
    virtual void Drain() = 0;
};
