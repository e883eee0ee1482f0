/*
 * Runs the device controller, and the device objects it hands out, against a simulated HID bus. A
 * test plugs virtual devices into m_bus, has the controller rescan, and then either walks its list
 * with Enumerate and an OnEnumerate handler or checks an object out to read and write with it.
 * Plugging and unplugging change the bus at once, but the expectations about the list and about
 * held objects follow a rescan, so that call must not be dropped or moved. A checked-out object
 * outlives its device's departure and keeps its place in the list, which explains the gaps in the
 * expected indexes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "device/Exchange.h"
#include "hid/JvHidDevice.h"
#include "hid/JvHidDeviceController.h"
#include "hid/uHidDevice.h"
#include "os/Waitable.h"
#include "sim/VirtualForeignDevice.h"
#include "sim/VirtualModule.h"
#include "tests/support/HexBytes.h"
#include "tests/support/VirtualBusFixture.h"

namespace {

using TEnumerated = std::vector<std::pair<int, std::string>>;

// A device of the given descriptor with nothing else to it.
std::shared_ptr<TVirtualForeignDevice> DeviceWithDescriptor(std::string descriptor) {
    // The descriptor is the one part a caller varies. It may be empty: the tests below then expect
    // 65-byte reports without report IDs.
    return std::make_shared<TVirtualForeignDevice>(
        TVirtualHidIdentity{L"Test", L"Device", L"", 0x0001, 0x0002, std::move(descriptor)});
}

using TJvHidDeviceControllerTest = TVirtualBusFixture;

TEST_F(TJvHidDeviceControllerTest, FirstChangeComesOnlyWithDevicesPresent) {
    EXPECT_NE(m_controller->ChangeWaitable(), kNoWaitable);
    EXPECT_FALSE(DeviceChangeRaised()) << "no device at start";

    // IsReady looks without consuming the notice, so DeviceChangeRaised still finds it. That call
    // drains it, and the two checks after it must come out false.
    m_bus.Plug(MakeVirtualMouse());
    EXPECT_TRUE(IsReady(m_controller->ChangeWaitable()));
    EXPECT_TRUE(DeviceChangeRaised());
    EXPECT_FALSE(IsReady(m_controller->ChangeWaitable())) << "the change drains the notices";
    EXPECT_FALSE(DeviceChangeRaised()) << "nothing changed since";
}

TEST_F(TJvHidDeviceControllerTest, ListKeepsStartOrderWithArrivalsBehind) {
    const std::string module = m_bus.Plug(std::make_shared<TVirtualModule>());
    const std::string keyboard = m_bus.Plug(MakeVirtualKeyboard());
    const std::string mouse = m_bus.Plug(MakeVirtualMouse());
    ASSERT_TRUE(DeviceChangeRaised());
    // The indexes are positions in the controller's list, which follows the order of plugging.
    EXPECT_EQ(Enumerated(), (TEnumerated{{0, module}, {1, keyboard}, {2, mouse}}));

    // The keyboard leaves and comes back at the same path: a new device behind the others.
    TJvHidDevice* heldKeyboard = CheckOut(keyboard);
    ASSERT_NE(heldKeyboard, nullptr);
    ASSERT_TRUE(m_bus.Unplug(keyboard));
    ASSERT_TRUE(DeviceChangeRaised());
    // Index 1 is skipped, not reused: the held keyboard keeps its entry although it is no longer
    // enumerated, so the mouse stays at 2.
    EXPECT_EQ(Enumerated(), (TEnumerated{{0, module}, {2, mouse}}));
    // A rescan has run since the keyboard left, and its path is free again. Where a held device
    // returns without a rescan in between, as in DeviceThatLeftAndReturnedIsANewDevice, it gets
    // another path.
    EXPECT_EQ(m_bus.Plug(MakeVirtualKeyboard()), keyboard);
    const std::string second = m_bus.Plug(std::make_shared<TVirtualModule>(L"ZW-000002"));
    ASSERT_TRUE(DeviceChangeRaised());
    EXPECT_EQ(Enumerated(), (TEnumerated{{0, module}, {2, mouse}, {3, keyboard}, {4, second}}));
    EXPECT_FALSE(heldKeyboard->IsPluggedIn()) << "the checked-out object stays unplugged";

    // A device nobody checked out is released when it leaves.
    ASSERT_TRUE(m_bus.Unplug(mouse));
    ASSERT_TRUE(DeviceChangeRaised());
    // The mouse's entry at 2 is gone, so the keyboard moves from 3 to 2 and the second module from
    // 4 to 3. Index 1 still belongs to the held, unplugged keyboard.
    EXPECT_EQ(Enumerated(), (TEnumerated{{0, module}, {2, keyboard}, {3, second}}));
}

TEST_F(TJvHidDeviceControllerTest, PathListedOncePerCollectionIsOneDevice) {
    THidApi api = TVirtualHidBus::Api();
    api.Enumerate = [] {
        // The bus is asked afresh in each call, because the keyboard is plugged in after the
        // controller has been built. A list captured earlier would not contain it.
        const std::vector<THidDeviceInfo> once = TVirtualHidBus::Api().Enumerate();
        std::vector<THidDeviceInfo> twice = once;
        twice.insert(twice.end(), once.begin(), once.end());
        return twice;
    };
    // This controller is separate from the fixture's m_controller, which would use the unpatched
    // API. Its null second argument leaves it without a watcher, so the test calls DeviceChange
    // itself.
    TJvHidDeviceController controller(api, nullptr);
    const std::string path = m_bus.Plug(MakeVirtualKeyboard());
    controller.DeviceChange();
    TEnumerated seen;
    controller.OnEnumerate = [&seen](TJvHidDevice& device, int index) {
        seen.emplace_back(index, device.DevicePath());
        return true;
    };
    controller.Enumerate();
    EXPECT_EQ(seen, (TEnumerated{{0, path}}));
    EXPECT_EQ(controller.ChangeWaitable(), kNoWaitable) << "no watcher: the program polls";
}

TEST_F(TJvHidDeviceControllerTest, EnumerationStopsWhenTheHandlerSaysSo) {
    m_bus.Plug(MakeVirtualKeyboard());
    m_bus.Plug(MakeVirtualMouse());
    m_controller->DeviceChange();
    int calls = 0;
    // The count becomes 1 in the first call, 1 < 1 is false, and the walk must end. With two
    // devices plugged in, a controller that ignored the result would reach 2.
    m_controller->OnEnumerate = [&calls](TJvHidDevice&, int) { return ++calls < 1; };
    m_controller->Enumerate();
    EXPECT_EQ(calls, 1);
}

TEST_F(TJvHidDeviceControllerTest, CheckOutHandsOutEachDeviceOnce) {
    m_bus.Plug(MakeVirtualMouse());
    m_controller->DeviceChange();
    TJvHidDevice* first = nullptr;
    EXPECT_TRUE(m_controller->CheckOutByIndex(first, 0));
    EXPECT_NE(first, nullptr);
    // Index 0 is already checked out, 1 lies past the end and -1 before the start. The variable
    // starts out non-null, so the null check proves that a refused check-out clears it.
    for (const int index : {0, 1, -1}) {
        SCOPED_TRACE(index);
        TJvHidDevice* again = first;
        EXPECT_FALSE(m_controller->CheckOutByIndex(again, index));
        EXPECT_EQ(again, nullptr);
    }
}

TEST_F(TJvHidDeviceControllerTest, UnpluggedDeviceStaysButFindsNothing) {
    auto module = std::make_shared<TVirtualModule>();
    const std::string path = m_bus.Plug(module);
    m_controller->DeviceChange();
    TJvHidDevice* device = CheckOut(path);
    ASSERT_NE(device, nullptr);
    // Reading the vendor name now is what makes it available after the unplug. The product name is
    // left unread on purpose, so that it comes back empty later.
    const std::wstring vendor = device->VendorName();
    int unplugs = 0;
    device->OnUnplug = [&unplugs, device](TJvHidDevice& gone) {
        EXPECT_EQ(&gone, device);
        ++unplugs;
    };
    // A report is waiting when the device goes, so the empty read further down shows that an
    // unplugged device hands out nothing, not merely that nothing was sent.
    module->SendInputReport(std::string(TVirtualModule::kReportSize, '\x01'));

    ASSERT_TRUE(m_bus.Unplug(path));
    ASSERT_TRUE(DeviceChangeRaised());
    EXPECT_EQ(unplugs, 1);
    EXPECT_FALSE(device->IsPluggedIn());
    // The report has the module's full length of 65 bytes, so its size cannot be the reason for
    // the refusal.
    EXPECT_FALSE(device->WriteReport(std::string(65, '\x40')));
    EXPECT_EQ(device->ReadReportNow(65), "");
    EXPECT_FALSE(device->SetNumInputBuffers(kInputBuffers));
    EXPECT_EQ(device->VendorName(), vendor) << "answered from the copy";
    EXPECT_EQ(device->ProductName(), L"") << "never read while plugged in";
    EXPECT_TRUE(Enumerated().empty());
    EXPECT_FALSE(DeviceChangeRaised()) << "an unplugged device is not counted as removed again";
    // The rescan above met the held entry a second time. OnUnplug must still have run once in all.
    EXPECT_EQ(unplugs, 1);
}

TEST_F(TJvHidDeviceControllerTest, StringsAreAskedOnceAndIdsComeFromEnumeration) {
    auto module = std::make_shared<TVirtualModule>(L"ZW-123456");
    m_bus.Plug(module);
    m_controller->DeviceChange();
    TJvHidDevice* device = nullptr;
    ASSERT_TRUE(m_controller->CheckOutByIndex(device, 0));
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(device->VendorName(), L"HELMARK s.r.o.");
        EXPECT_EQ(device->ProductName(), L"ZORVAN WiFi Module");
        EXPECT_EQ(device->SerialNumber(), L"ZW-123456");
    }
    // Three rounds read three strings each, nine reads in all, yet the module is asked once per
    // string.
    EXPECT_EQ(module->StringRequests(), 3);
    EXPECT_EQ(device->VendorID(), 0x1234);
    EXPECT_EQ(device->ProductID(), 0x00AB);
}

TEST_F(TJvHidDeviceControllerTest, ReportLengthsComeFromTheDescriptor) {
    struct TRow {
        const char* name;
        std::shared_ptr<TVirtualHidDevice> device;
        uint16_t input;
        uint16_t output;
    };
    // The lengths count the report ID byte, even for devices without IDs: 8 data bytes make 9 for
    // the keyboard's input. A device with no output report gives 0, not 1, while a missing
    // descriptor gives 65 both ways.
    const TRow rows[] = {
        {"module", std::make_shared<TVirtualModule>(), 65, 65},
        {"keyboard", MakeVirtualKeyboard(), 9, 2},
        {"mouse", MakeVirtualMouse(), 4, 0},
        {"no descriptor", DeviceWithDescriptor(""), 65, 65},
    };
    for (const TRow& row : rows)
        m_bus.Plug(row.device);
    m_controller->DeviceChange();
    int index = 0;
    // The handler pairs devices with rows by its own counter, which works because enumeration
    // follows the order of plugging. The rows must therefore stay in the order they are plugged
    // in.
    m_controller->OnEnumerate = [&rows, &index](TJvHidDevice& device, int) {
        SCOPED_TRACE(rows[index].name);
        EXPECT_EQ(device.InputReportByteLength(), rows[index].input);
        EXPECT_EQ(device.OutputReportByteLength(), rows[index].output);
        ++index;
        return true;
    };
    m_controller->Enumerate();
    // The expectations inside the handler prove nothing if it is not called, so the count confirms
    // that each of the four rows was met.
    EXPECT_EQ(index, 4);
}

TEST_F(TJvHidDeviceControllerTest, ReadCarriesTheReportIdAtByteZero) {
    // Report ID 7: a 4-byte input report.
    const std::string numbered = HexBytes("85 07 75 08 95 04 81 02");
    struct TRow {
        const char* name;
        std::string descriptor;
        std::string sent;
        size_t length;
        std::string read;
    };
    // Without IDs the 3 bytes sent are read as 4, with a 0 in front, and are not padded to the 65
    // asked for. A numbered report already starts with its ID, so its length is unchanged.
    const TRow rows[] = {
        {"no report IDs: 0 put in front", "", HexBytes("05 61 62"), 65, HexBytes("00 05 61 62")},
        {"numbered: the ID the device sent", numbered, HexBytes("07 01 02 03 04"), 5,
         HexBytes("07 01 02 03 04")},
        {"cut to the length asked for", numbered, HexBytes("07 01 02 03 04"), 3,
         HexBytes("07 01 02")},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Let the controller see the last row's device go before the next one
        // takes its path.
        m_bus.Reset();
        m_controller->DeviceChange();
        auto source = DeviceWithDescriptor(row.descriptor);
        const std::string path = m_bus.Plug(source);
        m_controller->DeviceChange();
        TJvHidDevice* device = CheckOut(path);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->ReadReportNow(row.length), "") << "nothing queued";
        source->SendInputReport(row.sent);
        // The second, equal report shows that a cut read drops the rest: in the last row the next
        // read must start at 07 again, not at the leftover 03 04.
        source->SendInputReport(row.sent);
        // A read of length 0 must leave the queue alone. If it took a report, the second of the
        // full reads below would come back empty.
        EXPECT_EQ(device->ReadReportNow(0), "") << "takes nothing";
        EXPECT_EQ(device->ReadReportNow(row.length), row.read);
        EXPECT_EQ(device->ReadReportNow(row.length), row.read);
        EXPECT_EQ(device->ReadReportNow(row.length), "");
    }
}

TEST_F(TJvHidDeviceControllerTest, WriteSucceedsOnlyWhenTheDeviceTakesEveryByte) {
    auto module = std::make_shared<TVirtualModule>();
    auto keyboard = MakeVirtualKeyboard();
    const std::string modulePath = m_bus.Plug(module);
    const std::string keyboardPath = m_bus.Plug(keyboard);
    const std::string mousePath = m_bus.Plug(MakeVirtualMouse());
    m_controller->DeviceChange();

    std::string report(65, '\0');
    report[0] = '\x40';
    report[1] = '\x02';
    report[2] = '\xAB';
    TJvHidDevice* device = CheckOut(modulePath);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->WriteReport(report));
    // Of the 65 bytes given, 64 arrive, starting with 02 AB. The 40 in byte 0 is dropped.
    EXPECT_EQ(module->ReceivedReports(), std::vector<std::string>{report.substr(1)})
        << "no report IDs: byte 0 stays off the wire";
    EXPECT_FALSE(device->WriteReport("")) << "no report";

    TVirtualModuleBehaviour failing;
    // Zero writes are allowed before the failure, so the very next one fails, although the same
    // report went through above.
    failing.WritesBeforeFailure = 0;
    module->SetBehaviour(failing);
    EXPECT_FALSE(device->WriteReport(report));

    TJvHidDevice* keys = CheckOut(keyboardPath);
    ASSERT_NE(keys, nullptr);
    // Two bytes are the keyboard's full output length: the ID byte and one data byte. The same
    // report is refused by the mouse, whose output length is 0.
    EXPECT_TRUE(keys->WriteReport(HexBytes("00 01")));
    TJvHidDevice* mouse = CheckOut(mousePath);
    ASSERT_NE(mouse, nullptr);
    EXPECT_FALSE(mouse->WriteReport(HexBytes("00 01"))) << "no output report at all";
}

// A device that leaves and returns between two device changes (a module
// rebooting after a save, a quick replug): hidraw gives it another node while
// a handle on the old one is open, else the same one. Either way the next
// rescan must offer the device as it is now, never the entry of the one that
// left.
TEST_F(TJvHidDeviceControllerTest, DeviceThatLeftAndReturnedIsANewDevice) {
    struct TRow {
        const char* name;
        bool openBefore;
        std::function<std::shared_ptr<TVirtualHidDevice>()> returning;
        bool samePath;
        uint16_t vendorId;
    };
    const auto module = std::make_shared<TVirtualModule>();
    // In the first row the path changes and the vendor ID stays. In the second the path stays and
    // the vendor ID goes from 0x1234 to 0x2B5E, so an entry kept because its path still exists
    // would show the wrong ID.
    const TRow rows[] = {
        {"module open while it reboots", true, [&module] { return module; }, false, 0x1234},
        {"another device at the node of one never opened", false,
         [] { return MakeVirtualKeyboard(); }, true, 0x2B5E},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        m_bus.Reset();
        const std::string path = m_bus.Plug(module);
        ASSERT_TRUE(DeviceChangeRaised());
        TJvHidDevice* held = row.openBefore ? CheckOut(path) : nullptr;

        ASSERT_TRUE(m_bus.Unplug(path));
        // No rescan may come between the unplug and this plug. The controller then sees just the
        // states before and after, and in the second row both list the same path.
        const std::string returned = m_bus.Plug(row.returning());
        EXPECT_EQ(returned == path, row.samePath);
        EXPECT_TRUE(DeviceChangeRaised());
        if (held != nullptr) {
            EXPECT_FALSE(held->IsPluggedIn());
        }

        TJvHidDevice* current = nullptr;
        m_controller->OnEnumerate = [&current](TJvHidDevice& device, int) {
            current = &device;
            // Stopping at once leaves the first device offered in current. In the first row the
            // held object is older in the list, so it would be found here if it were still
            // enumerated.
            return false;
        };
        m_controller->Enumerate();
        ASSERT_NE(current, nullptr);
        EXPECT_NE(current, held);
        EXPECT_EQ(current->DevicePath(), returned);
        EXPECT_EQ(current->VendorID(), row.vendorId);
        // Loading a configuration shows that the new object really talks to the rebooted module
        // and is not just listed correctly.
        if (row.openBefore) {
            THidDevice link;
            link.SetDevice(current);
            TZorvanWifiConfiguration configuration;
            EXPECT_TRUE(LoadConfiguration(&link, configuration, 0));
        }
    }
}

TEST_F(TJvHidDeviceControllerTest, QueueKeepsTheOldest128Reports) {
    auto module = std::make_shared<TVirtualModule>();
    const std::string path = m_bus.Plug(module);
    m_controller->DeviceChange();
    TJvHidDevice* device = CheckOut(path);
    ASSERT_NE(device, nullptr);
    // Two reports more than the queue holds: 130 are sent, numbered 0 to 129. Reports 0 to 127
    // must survive, and 128 and 129, which arrive at a full queue, are lost.
    const size_t sent = TVirtualHidBus::kMaxQueuedReports + 2;
    for (size_t i = 0; i < sent; ++i)
        module->SendInputReport(std::string(1, static_cast<char>(i)));

    std::vector<int> read;
    // Byte 0 is the 0 put in front for a device without report IDs, so the number sent sits at
    // index 1. An empty read ends the loop.
    for (std::string report = device->ReadReportNow(65); !report.empty();
         report = device->ReadReportNow(65))
        read.push_back(static_cast<unsigned char>(report.at(1)));
    ASSERT_EQ(read.size(), TVirtualHidBus::kMaxQueuedReports);
    EXPECT_EQ(read.front(), 0);
    EXPECT_EQ(read.back(), 127);
}

}  // namespace
