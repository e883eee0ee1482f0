#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "hid/HidDeviceControllerFactory.h"
#include "hid/JvHidDevice.h"
#include "hid/JvHidDeviceController.h"
#include "hid/RealHidApi.h"

namespace {

// hidraw nodes the kernel shows: each is a HID interface hidapi can list.
size_t HidrawNodeCount() {
    std::error_code error;
    size_t count = 0;
    for (std::filesystem::directory_iterator node("/sys/class/hidraw", error), end;
         !error && node != end; node.increment(error))
        ++count;
    return count;
}

TEST(RealHidTest, ListsTheSystemsDevices) {
    const std::unique_ptr<TJvHidDeviceController> controller = CreateHidDeviceController();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->ChangeFd() >= 0 || controller->PollIntervalMs() > 0);
    int changes = 0;
    controller->OnDeviceChange = [&changes] { ++changes; };
    std::vector<TJvHidDevice*> devices;
    controller->OnEnumerate = [&devices](TJvHidDevice& device, int) {
        devices.push_back(&device);
        return true;
    };

    controller->DeviceChange();
    controller->Enumerate();
    const size_t expected = HidrawNodeCount();
    EXPECT_EQ(devices.size(), expected);
    EXPECT_EQ(changes, expected > 0 ? 1 : 0);
    for (TJvHidDevice* device : devices)
        EXPECT_FALSE(device->DevicePath().empty());

    controller->DeviceChange();
    EXPECT_EQ(changes, expected > 0 ? 1 : 0) << "nothing arrived or left";
}

TEST(RealHidTest, DescriptorOfAMissingNodeCannotBeRead) {
    unsigned char buffer[16];
    EXPECT_EQ(RealHidApi().GetReportDescriptor("/dev/hidraw-missing", buffer, sizeof(buffer)), -1);
}

}  // namespace
