#pragma once

#include <memory>

#include "hid/DeviceChangeWatcher.h"

// Device notices from the virtual bus: every plug and unplug there makes
// Waitable() ready, so a program waits on virtual devices exactly as on real
// ones. A pipe on POSIX systems (VirtualBusWatcher.cpp), an event object on
// Windows (VirtualBusWatcherWin.cpp).
class TVirtualBusWatcher final : public TDeviceChangeWatcher {
public:
    // A watcher registered with the bus, or nullptr when no pipe or event can
    // be made; the caller then polls.
    static std::unique_ptr<TVirtualBusWatcher> Create();
    ~TVirtualBusWatcher() override;

    TVirtualBusWatcher(const TVirtualBusWatcher&) = delete;
    TVirtualBusWatcher& operator=(const TVirtualBusWatcher&) = delete;

    TChangeWaitable Waitable() const override { return m_waitable; }
    void Drain() override;

    // Makes Waitable() ready. Called by the bus; never blocks.
    void Notify();

private:
    TVirtualBusWatcher(TChangeWaitable waitable, TChangeWaitable notifier);

    TChangeWaitable m_waitable;
    // The pipe's writing end; on Windows the event itself.
    TChangeWaitable m_notifier;
};
