// The Windows build against a real kernel: run under wine inside the kernel
// rig's guest (windows-stage.sh), where wine's HID bus passes the gadget
// through from hidraw. Our Windows backend opens it by path, and the device
// link loads and saves a configuration through it. wine names every hidraw
// device's manufacturer "hidraw", so the module filter cannot recognise the
// gadget here: the path comes from the command line instead.
//
// Usage: windows_exchange_test <device path> <firmware state dir> [gtest flags]
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "device/Configuration.h"
#include "device/Exchange.h"
#include "hid/HidDeviceControllerFactory.h"
#include "hid/JvHidDevice.h"
#include "hid/JvHidDeviceController.h"
#include "hid/uHidDevice.h"
#include "tests/kernel/ExchangeDiagnosis.h"
#include "tests/kernel/FirmwareStatus.h"

namespace {

constexpr uint16_t kVendorID = 0x1234;
constexpr uint16_t kProductID = 0x00AB;
// 64-byte reports without report IDs, plus the report-ID byte.
constexpr uint16_t kReportByteLength = 65;
// The guest's reply wait (diagnosis.Options()) is what wine needs: a failed
// run on the program's 200 ms showed both reply reports sent by +98 ms,
// nothing taken when 200 ms were over, and both taken at +715 ms; nothing is
// lost on the way. On 200 ms this test failed 4 of 6 runs; on 5 s none of 12
// (load 1.3-5).

std::string g_devicePath;
std::string g_firmwareState;

class WindowsExchangeTest : public ::testing::Test {
protected:
    WindowsExchangeTest() : m_controller(CreateHidDeviceController()) {
        m_controller->OnDeviceChange = [this] { ++m_changes; };
        m_controller->DeviceChange();
    }

    // The controller's device at the path given, checked out; nullptr when
    // enumeration does not list it.
    TJvHidDevice* CheckOutByPath() {
        int found = -1;
        m_listed.clear();
        m_controller->OnEnumerate = [this, &found](TJvHidDevice& device, int index) {
            m_listed += "\n  " + device.DevicePath();
            if (device.DevicePath() != g_devicePath)
                return true;
            found = index;
            return false;
        };
        m_controller->Enumerate();
        TJvHidDevice* device = nullptr;
        if (found >= 0 && m_controller->CheckOutByIndex(device, found))
            device->SetNumInputBuffers(kInputBuffers);
        return device;
    }

    static constexpr int kInputBuffers = 128;

    std::unique_ptr<TJvHidDeviceController> m_controller;
    int m_changes = 0;
    // The paths the last search went through, for a failure message.
    std::string m_listed;
};

TEST_F(WindowsExchangeTest, ListsTheGadgetAtItsPathWithItsCapabilities) {
    EXPECT_EQ(m_changes, 1);
    TJvHidDevice* device = CheckOutByPath();
    ASSERT_NE(device, nullptr) << "no device at " << g_devicePath << "; listed:" << m_listed;
    EXPECT_EQ(device->VendorID(), kVendorID);
    EXPECT_EQ(device->ProductID(), kProductID);
    EXPECT_EQ(device->InputReportByteLength(), kReportByteLength);
    EXPECT_EQ(device->OutputReportByteLength(), kReportByteLength);
    m_controller->DeviceChange();
    EXPECT_EQ(m_changes, 1) << "the same device, listed again, is no change";
}

TEST_F(WindowsExchangeTest, LoadsAndSavesThroughTheDeviceLink) {
    TJvHidDevice* device = CheckOutByPath();
    ASSERT_NE(device, nullptr) << "no device at " << g_devicePath << "; listed:" << m_listed;
    THidDevice link;
    link.SetDevice(device);
    const TFirmwareStatus before = ReadFirmwareStatus(g_firmwareState);
    // Watched: a failure shows the wire and the firmware.
    TExchangeDiagnosis diagnosis(g_firmwareState);
    const TExchangeOptions options = diagnosis.Options();

    TZorvanWifiConfiguration loaded;
    ASSERT_TRUE(LoadConfiguration(&link, loaded, options)) << diagnosis.Describe();
    EXPECT_EQ(loaded, before.Configuration);

    TZorvanWifiConfiguration changed = loaded;
    changed.Ssid = "Wine-Save";
    changed.Password = "wine pass 8";
    changed.Dhcp = !loaded.Dhcp;
    changed.Ip = {192, 168, 44, 2};
    ASSERT_TRUE(SaveConfiguration(&link, changed, options)) << diagnosis.Describe();
    EXPECT_EQ(ReadFirmwareStatus(g_firmwareState).Configuration, changed);

    TZorvanWifiConfiguration again;
    ASSERT_TRUE(LoadConfiguration(&link, again, options)) << diagnosis.Describe();
    EXPECT_EQ(again, changed);

    const TFirmwareStatus after = ReadFirmwareStatus(g_firmwareState);
    EXPECT_EQ(after.Rejected, before.Rejected) << "the firmware refused wire reports";
    EXPECT_EQ(after.Answered, before.Answered + 3)
        << "a load, a save and a load, answered once each";
    link.SetDevice(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <device path> <firmware state dir>\n", argv[0]);
        return 2;
    }
    g_devicePath = argv[1];
    g_firmwareState = argv[2];
    return RUN_ALL_TESTS();
}
