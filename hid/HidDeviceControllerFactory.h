#pragma once

#include <memory>

#include "hid/JvHidDeviceController.h"

// The controller over the system's real HID devices: hidapi for I/O, a udev
// monitor for device notices, or polling when no monitor can be made.
std::unique_ptr<TJvHidDeviceController> CreateHidDeviceController();
