#include "hid/HidDeviceControllerFactory.h"

#include "hid/RealHidApi.h"
#include "hid/UdevWatcher.h"

std::unique_ptr<TJvHidDeviceController> CreateHidDeviceController() {
    return std::make_unique<TJvHidDeviceController>(RealHidApi(), TUdevWatcher::Create());
}
