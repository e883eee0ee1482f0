/*
 * Builds the controller over the real HID backend, handing it a udev watcher where ZORVAN_HID_UDEV
 * is defined and a null one elsewhere.
 */
#include "hid/HidDeviceControllerFactory.h"

#include "hid/RealHidApi.h"
#ifdef ZORVAN_HID_UDEV
#include "hid/linux/UdevWatcher.h"
#endif

std::unique_ptr<TJvHidDeviceController> CreateHidDeviceController() {
#ifdef ZORVAN_HID_UDEV
    return std::make_unique<TJvHidDeviceController>(RealHidApi(), TUdevWatcher::Create());
#else
    // Without a watcher the program enumerates every PollIntervalMs().
    return std::make_unique<TJvHidDeviceController>(RealHidApi(), nullptr);
#endif
}
