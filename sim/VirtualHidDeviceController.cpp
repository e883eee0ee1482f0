/*
 * Hands the virtual bus's API and a newly created watcher to a controller the caller then owns.
 */
#include "sim/VirtualHidDeviceController.h"

#include "sim/VirtualBusWatcher.h"
#include "sim/VirtualHidBus.h"

std::unique_ptr<TJvHidDeviceController> CreateVirtualHidDeviceController() {
    return std::make_unique<TJvHidDeviceController>(TVirtualHidBus::Api(),
                                                    TVirtualBusWatcher::Create());
}
