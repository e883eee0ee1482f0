#pragma once

#include <memory>

#include "hid/DeviceChangeWatcher.h"
#include "os/WakeUp.h"

// Device notices from the virtual bus: every plug and unplug there makes
// Waitable() ready, so a program waits on virtual devices exactly as on real
// ones.
class TVirtualBusWatcher final : public TDeviceChangeWatcher {
public:
    // A watcher registered with the bus, or nullptr when the system gives no
    // wake-up; the caller then polls.
    static std::unique_ptr<TVirtualBusWatcher> Create();
    ~TVirtualBusWatcher() override;

    TVirtualBusWatcher(const TVirtualBusWatcher&) = delete;
    TVirtualBusWatcher& operator=(const TVirtualBusWatcher&) = delete;

    TWaitable Waitable() const override { return m_wakeUp->Waitable(); }
    void Drain() override { m_wakeUp->Clear(); }

    // Makes Waitable() ready. Called by the bus; never blocks.
    void Notify() { m_wakeUp->Raise(); }

private:
    explicit TVirtualBusWatcher(std::unique_ptr<TWakeUp> wakeUp);

    std::unique_ptr<TWakeUp> m_wakeUp;
};
