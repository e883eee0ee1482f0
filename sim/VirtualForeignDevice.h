#pragma once

#include <memory>

#include "sim/VirtualHidDevice.h"

// A HID device of another maker: it has its own strings and report sizes,
// takes whatever output reports reach it without looking at them, and sends
// input reports only when told to.
class TVirtualForeignDevice final : public TVirtualHidDevice {
public:
    explicit TVirtualForeignDevice(TVirtualHidIdentity identity);

protected:
    int ReceiveOutputReport(const std::string& report) override;
};

// A boot keyboard: 8-byte input report, 1-byte output report (the LEDs), no
// report IDs; S = 9, R = 2.
std::shared_ptr<TVirtualForeignDevice> MakeVirtualKeyboard();

// A boot mouse: 3-byte input report, no output report; S = 4, R = 0.
std::shared_ptr<TVirtualForeignDevice> MakeVirtualMouse();
