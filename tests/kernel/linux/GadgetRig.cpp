/*
 * Drives the gadget by writing its controller's name, or an empty line, to the UDC file, and
 * follows the host side through a udev monitor limited to hidraw events. Plugging and unplugging
 * first empty the monitor's queue, then write, then wait for the matching action, so the order of
 * those steps matters. The firmware process is reached only through files in its state directory,
 * one read for its status and one written to choose its mode.
 */
#include "tests/kernel/linux/GadgetRig.h"

#include <libudev.h>
#include <poll.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "tests/kernel/FirmwareState.h"

namespace {

constexpr char kUdcFileVariable[] = "ZORVAN_GADGET_UDC_FILE";
constexpr char kUdcVariable[] = "ZORVAN_GADGET_UDC";
constexpr char kFirmwareStateVariable[] = "ZORVAN_FIRMWARE_STATE";
// Events after udev's rules ran, not the kernel's raw ones.
constexpr char kUdevSource[] = "udev";
constexpr char kHidrawSubsystem[] = "hidraw";
constexpr char kAddAction[] = "add";
constexpr char kRemoveAction[] = "remove";
constexpr char kCharDevice = 'c';

// An empty value counts as unset, so a blank export fails here and not later as an empty path.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        throw std::runtime_error(std::string(name) +
                                 " is not set: run the kernel tests through "
                                 "tests/kernel/run.sh");
    return value;
}

}  // namespace

void TGadgetRig::TUdevDeleter::operator()(udev* context) const {
    udev_unref(context);
}

void TGadgetRig::TMonitorDeleter::operator()(udev_monitor* monitor) const {
    udev_monitor_unref(monitor);
}

TGadgetRig::TGadgetRig()
    : m_udcFile(Variable(kUdcFileVariable)),
      m_udc(Variable(kUdcVariable)),
      m_firmwareState(Variable(kFirmwareStateVariable)),
      m_udev(udev_new()) {
    if (!m_udev)
        throw std::runtime_error("udev_new failed");
    m_monitor.reset(udev_monitor_new_from_netlink(m_udev.get(), kUdevSource));
    // The filter goes in before receiving starts, so no event of another subsystem is queued.
    if (!m_monitor ||
        udev_monitor_filter_add_match_subsystem_devtype(m_monitor.get(), kHidrawSubsystem,
                                                        nullptr) != 0 ||
        udev_monitor_enable_receiving(m_monitor.get()) != 0)
        throw std::runtime_error("cannot monitor udev's hidraw events");
}

TGadgetRig::~TGadgetRig() = default;

void TGadgetRig::SetBound(bool plugged) {
    std::ofstream file(m_udcFile);
    file << (plugged ? m_udc : std::string()) << "\n";
    // A stream buffers its output, so without the flush a bind the kernel refuses would go
    // unnoticed by the check below.
    file.flush();
    if (!file)
        throw std::runtime_error("cannot write " + m_udcFile.string());
}

bool TGadgetRig::IsBound() const {
    std::string udc;
    // Extraction skips whitespace: a file holding only a newline leaves the name empty, which
    // reads as unbound.
    std::ifstream(m_udcFile) >> udc;
    return !udc.empty();
}

void TGadgetRig::ForgetEvents() {
    while (udev_device* device = udev_monitor_receive_device(m_monitor.get()))
        udev_device_unref(device);
}

std::optional<std::string> TGadgetRig::WaitForEvent(const std::string& action) {
    const auto deadline = std::chrono::steady_clock::now() + kEventTimeout;
    for (;;) {
        // Empties the queue before polling; events with another action are dropped. The strings
        // belong to the device, so the node is copied before the unref.
        while (udev_device* device = udev_monitor_receive_device(m_monitor.get())) {
            const char* got = udev_device_get_action(device);
            const char* node = udev_device_get_devnode(device);
            std::optional<std::string> result;
            if (got != nullptr && action == got)
                result = node != nullptr ? node : "";
            udev_device_unref(device);
            if (result)
                return result;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{udev_monitor_get_fd(m_monitor.get()), POLLIN, 0};
        // One deadline covers all rounds. A negative timeout would make poll wait without limit,
        // so a spent deadline returns first.
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
    }
}

std::string TGadgetRig::Plug() {
    // An "add" left from an earlier plug would otherwise end the wait at once.
    ForgetEvents();
    SetBound(true);
    return WaitForEvent(kAddAction).value_or("");
}

bool TGadgetRig::Unplug() {
    ForgetEvents();
    SetBound(false);
    return WaitForEvent(kRemoveAction).has_value();
}

bool TGadgetRig::NodeHasTag(const std::string& node, const std::string& tag) const {
    struct stat info {};
    if (stat(node.c_str(), &info) != 0)
        return false;
    // Looks the device up by the number the node stands for (st_rdev), not by its path.
    udev_device* device = udev_device_new_from_devnum(m_udev.get(), kCharDevice, info.st_rdev);
    if (device == nullptr)
        return false;
    const bool tagged = udev_device_has_tag(device, tag.c_str()) != 0;
    udev_device_unref(device);
    return tagged;
}

TFirmwareStatus TGadgetRig::FirmwareStatus() const {
    return ReadFirmwareStatus(m_firmwareState);
}

void TGadgetRig::SetFirmwareMode(TFirmwareMode mode) const {
    const char* name = kModeAnswer;
    if (mode == TFirmwareMode::Silent)
        name = kModeSilent;
    else if (mode == TFirmwareMode::Unplug)
        name = kModeUnplug;
    // The temporary stream closes within this statement, so the mode is written before the caller
    // sends a request. It stays in force until set again.
    std::ofstream(m_firmwareState / kFirmwareModeFile) << name << "\n";
}
