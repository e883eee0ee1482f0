#include "hid/HidDeviceControllerFactory.h"

#include "hid/RealHidApi.h"

std::unique_ptr<TJvHidDeviceController> CreateHidDeviceController() {
    // Without a watcher the program enumerates every PollIntervalMs().
    return std::make_unique<TJvHidDeviceController>(RealHidApi(), nullptr);
}
