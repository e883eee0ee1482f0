#pragma once

#include <memory>

#include "hid/JvHidDeviceController.h"

// The controller over the system's real HID devices (RealHidApi()), with
// device notices from a udev monitor on Linux; polled for elsewhere and when
// no monitor can be made.
std::unique_ptr<TJvHidDeviceController> CreateHidDeviceController();
