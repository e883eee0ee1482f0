#pragma once

#include <memory>

#include "hid/DeviceChangeWatcher.h"

struct udev;
struct udev_monitor;

// Device notices from a udev monitor on the hidraw subsystem: from the udev
// daemon where one runs (/run/udev exists), else straight from the kernel,
// whose events come all the same when no daemon is there to pass them on.
class TUdevWatcher final : public TDeviceChangeWatcher {
public:
    // A watcher that receives notices from now on, or nullptr when no monitor
    // can be made; the caller then polls.
    static std::unique_ptr<TUdevWatcher> Create();
    ~TUdevWatcher() override;

    TWaitable Waitable() const override;
    void Drain() override;

private:
    struct TUdevDeleter {
        void operator()(udev* context) const;
    };
    struct TMonitorDeleter {
        void operator()(udev_monitor* monitor) const;
    };
    using TUdev = std::unique_ptr<udev, TUdevDeleter>;
    using TMonitor = std::unique_ptr<udev_monitor, TMonitorDeleter>;

    TUdevWatcher(TUdev context, TMonitor monitor, int fd);

    TUdev m_context;
    TMonitor m_monitor;  // declared after m_context: released before it
    int m_fd;            // owned by m_monitor
};
