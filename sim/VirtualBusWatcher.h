#pragma once

#include <memory>

#include "hid/DeviceChangeWatcher.h"

// Device notices from the virtual bus: every plug and unplug there makes Fd()
// readable, so a program waits on virtual devices exactly as on udev.
class TVirtualBusWatcher final : public TDeviceChangeWatcher {
public:
    // A watcher registered with the bus, or nullptr when no pipe can be made;
    // the caller then polls.
    static std::unique_ptr<TVirtualBusWatcher> Create();
    ~TVirtualBusWatcher() override;

    TVirtualBusWatcher(const TVirtualBusWatcher&) = delete;
    TVirtualBusWatcher& operator=(const TVirtualBusWatcher&) = delete;

    int Fd() const override { return m_readFd; }
    void Drain() override;

private:
    TVirtualBusWatcher(int readFd, int writeFd);

    int m_readFd;
    int m_writeFd;  // registered with the bus
};
