/*
 * Checks the HID backend against the machine it runs on, so the expected device count is taken at
 * run time, not written into the test. One test drives a controller from the factory through a
 * rescan and an enumeration, collecting devices and change notices through callbacks. The other
 * asks the backend for the report lengths of a path that names no device.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "hid/HidDeviceControllerFactory.h"
#include "hid/JvHidDevice.h"
#include "hid/JvHidDeviceController.h"
#include "hid/RealHidApi.h"

namespace {

// The HID interfaces the system shows by itself: the hidraw nodes on Linux;
// elsewhere the distinct paths the backend lists, one device each.
size_t SystemDeviceCount() {
#ifdef __linux__
    // The error-code overload makes a folder that cannot be opened yield the end iterator, so the
    // count is then 0 and nothing is thrown.
    std::error_code error;
    size_t count = 0;
    for (std::filesystem::directory_iterator node("/sys/class/hidraw", error), end;
         !error && node != end; node.increment(error))
        ++count;
    return count;
#else
    std::set<std::string> paths;
    for (const THidDeviceInfo& info : RealHidApi().Enumerate())
        paths.insert(info.Path);
    return paths.size();
#endif
}

TEST(RealHidTest, ListsTheSystemsDevices) {
    const std::unique_ptr<TJvHidDeviceController> controller = CreateHidDeviceController();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->ChangeWaitable() != kNoWaitable || controller->PollIntervalMs() > 0);
    int changes = 0;
    controller->OnDeviceChange = [&changes] { ++changes; };
    std::vector<TJvHidDevice*> devices;
    controller->OnEnumerate = [&devices](TJvHidDevice& device, int) {
        devices.push_back(&device);
        return true;
    };

    controller->DeviceChange();
    controller->Enumerate();
    const size_t expected = SystemDeviceCount();
    EXPECT_EQ(devices.size(), expected);
    // The notice is per rescan, not per device: with three devices present, changes is still 1,
    // and with none it stays 0.
    EXPECT_EQ(changes, expected > 0 ? 1 : 0);
    for (TJvHidDevice* device : devices)
        EXPECT_FALSE(device->DevicePath().empty());

    controller->DeviceChange();
    EXPECT_EQ(changes, expected > 0 ? 1 : 0) << "nothing arrived or left";
}

TEST(RealHidTest, LengthsOfAMissingDeviceAreTheFallback) {
    const TReportLengths lengths = RealHidApi().GetReportLengths("/dev/hidraw-missing");
    EXPECT_EQ(lengths.InputReportByteLength, kUnknownReportByteLength);
    EXPECT_EQ(lengths.OutputReportByteLength, kUnknownReportByteLength);
    EXPECT_FALSE(lengths.UsesReportIds);
}

}  // namespace
