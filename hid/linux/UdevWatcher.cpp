// The one file that talks to libudev.
#include "hid/linux/UdevWatcher.h"

#include <libudev.h>

#include <filesystem>
#include <utility>

namespace {

// Its existence is what Create takes as the sign of a running daemon.
constexpr char kUdevRunDir[] = "/run/udev";
constexpr char kUdevSource[] = "udev";
constexpr char kKernelSource[] = "kernel";
constexpr char kHidrawSubsystem[] = "hidraw";
// libudev's calls return 0 on success and a negative number on failure.
constexpr int kSuccess = 0;

}  // namespace

void TUdevWatcher::TUdevDeleter::operator()(udev* context) const {
    udev_unref(context);
}

void TUdevWatcher::TMonitorDeleter::operator()(udev_monitor* monitor) const {
    udev_monitor_unref(monitor);
}

// Each early return releases what was made so far through the unique_ptr deleters.
std::unique_ptr<TUdevWatcher> TUdevWatcher::Create() {
    TUdev context(udev_new());
    if (!context)
        return nullptr;
    // Without a daemon no "udev" event ever comes, although the monitor can be made.
    std::error_code error;
    // When the check itself fails, exists answers false and the kernel source is used.
    const char* source = std::filesystem::exists(kUdevRunDir, error) ? kUdevSource : kKernelSource;
    TMonitor monitor(udev_monitor_new_from_netlink(context.get(), source));
    if (!monitor)
        return nullptr;
    // The filter is set before receiving is enabled, so events of other subsystems are not queued.
    // The null devtype matches every hidraw device.
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), kHidrawSubsystem, nullptr) !=
            kSuccess ||
        udev_monitor_enable_receiving(monitor.get()) != kSuccess)
        return nullptr;
    const int fd = udev_monitor_get_fd(monitor.get());
    if (fd < 0)
        return nullptr;
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<TUdevWatcher>(
        new TUdevWatcher(std::move(context), std::move(monitor), fd));
}

TUdevWatcher::TUdevWatcher(TUdev context, TMonitor monitor, int fd)
    : m_context(std::move(context)), m_monitor(std::move(monitor)), m_fd(fd) {}

TUdevWatcher::~TUdevWatcher() = default;

// The descriptor belongs to the monitor: the caller may wait on it while the watcher lives but
// must not close it.
TWaitable TUdevWatcher::Waitable() const {
    return m_fd;
}

// Each received device carries a reference that must be dropped here. What changed is not passed
// on; a notice only tells that something did.
void TUdevWatcher::Drain() {
    // The monitor's socket is non-blocking: receiving stops at the first
    // empty read.
    while (udev_device* device = udev_monitor_receive_device(m_monitor.get()))
        udev_device_unref(device);
}
