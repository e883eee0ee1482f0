#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tests/kernel/FirmwareStatus.h"

struct udev;
struct udev_monitor;

// The firmware's reaction to the next complete request (gadget_firmware's "mode").
enum class TFirmwareMode { Answer, Silent, Unplug };

// The USB HID gadget that guest.sh set up and the firmware serving it, as the
// kernel tests drive them: plug and unplug by binding the gadget to its
// controller, and udev's view of the hidraw node on the host side.
//
// Where things are comes from the environment guest.sh sets:
// ZORVAN_GADGET_UDC_FILE, ZORVAN_GADGET_UDC and ZORVAN_FIRMWARE_STATE.
class TGadgetRig {
public:
    // How long the guest may take to bring a USB device up or down; TCG is slow.
    static constexpr std::chrono::seconds kEventTimeout{30};

    // Throws std::runtime_error when the environment or udev is missing.
    TGadgetRig();
    ~TGadgetRig();
    TGadgetRig(const TGadgetRig&) = delete;
    TGadgetRig& operator=(const TGadgetRig&) = delete;

    // Binds (plugged) or unbinds the gadget and returns at once; nothing waits
    // for the host side.
    void SetBound(bool plugged);
    bool IsBound() const;

    // Forgets the udev events received so far, so the next wait sees only
    // what follows.
    void ForgetEvents();
    // The hidraw node of the next udev event with action ("add", "remove") on
    // the hidraw subsystem, once udev has processed it; nullopt after
    // kEventTimeout.
    std::optional<std::string> WaitForEvent(const std::string& action);

    // Binds the gadget and waits until udev has set up its hidraw node, which
    // it returns (empty on timeout).
    std::string Plug();
    // Unbinds the gadget and waits until udev has seen the node go; false on
    // timeout.
    bool Unplug();

    // True when udev's database gives the device of the node tag.
    bool NodeHasTag(const std::string& node, const std::string& tag) const;

    TFirmwareStatus FirmwareStatus() const;
    const std::filesystem::path& FirmwareState() const { return m_firmwareState; }
    void SetFirmwareMode(TFirmwareMode mode) const;

private:
    struct TUdevDeleter {
        void operator()(udev* context) const;
    };
    struct TMonitorDeleter {
        void operator()(udev_monitor* monitor) const;
    };

    std::filesystem::path m_udcFile;
    std::string m_udc;
    std::filesystem::path m_firmwareState;
    std::unique_ptr<udev, TUdevDeleter> m_udev;
    std::unique_ptr<udev_monitor, TMonitorDeleter> m_monitor;  // released before m_udev
};
