#pragma once

#include <memory>

#include "hid/JvHidDeviceController.h"

// The controller over the virtual bus (sim/VirtualHidBus.h): the real platform
// layer, with the bus in hidapi's place and the bus's plug and unplug notices
// in udev's.
std::unique_ptr<TJvHidDeviceController> CreateVirtualHidDeviceController();
