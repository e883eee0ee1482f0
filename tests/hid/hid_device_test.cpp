/*
 * Exercises THidDevice, the link that cuts outgoing data into length-prefixed output reports and
 * joins the payloads of queued input reports. Most tests attach it to a virtual module, and the
 * module's received reports show what reached the wire. The link guards its operations with a lock
 * that readers share and writers hold alone; two global hooks let a test run code, or throw, in
 * the middle of a read or write while that lock is held. A recording device with made-up
 * descriptors covers report lengths and numbering the module does not have.
 */
#include "hid/uHidDevice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "hid/JvHidDevice.h"
#include "sim/VirtualHidBus.h"
#include "sim/VirtualModule.h"
#include "tests/support/HexBytes.h"
#include "tests/support/VirtualLink.h"

namespace {

using ELock = EMultiReadExclusiveWriteSynchronizerExtendedException;

constexpr size_t kModuleWireReportSize = 64;  // R - 1: no report IDs, byte 0 is not sent

// Code a test runs on the calling thread at the link's next report write or
// read, inside the link's operation; each runs once.
std::function<void()> g_beforeWrite;
std::function<void()> g_beforeRead;

void RunOnce(std::function<void()>& hook) {
    if (hook) {
        // The hook is emptied before it runs. One that throws is therefore not left armed for the
        // next call, and one that uses the link again does not start itself over.
        const std::function<void()> run = std::exchange(hook, nullptr);
        run();
    }
}

int HookedWrite(hid_device* device, const unsigned char* data, size_t length) {
    // The hook comes first, so if it throws, the report never reaches the bus.
    RunOnce(g_beforeWrite);
    return TVirtualHidBus::Api().Write(device, data, length);
}

int HookedReadTimeout(hid_device* device, unsigned char* data, size_t length, int milliseconds) {
    RunOnce(g_beforeRead);
    return TVirtualHidBus::Api().ReadTimeout(device, data, length, milliseconds);
}

// The virtual bus with the two hooks in front of its writes and reads.
const THidApi& HookedApi() {
    // Built once on first use and kept for the whole run, so the returned reference stays valid
    // for the links that are given it.
    static const THidApi api = [] {
        THidApi hooked = TVirtualHidBus::Api();
        hooked.Write = HookedWrite;
        hooked.ReadTimeout = HookedReadTimeout;
        return hooked;
    }();
    return api;
}

// A report as it must reach the device: the header in hex, the payload, zero
// fill to length bytes.
std::string Report(const char* headerHex, const std::string& payload, size_t length) {
    std::string report = HexBytes(headerHex) + payload;
    // Report("10", 16 bytes, 64) gets 47 zeros. Resizing would also cut a payload that is too
    // long, so callers split their data beforehand.
    report.resize(length, '\0');
    return report;
}

// An input report as the module puts it on the wire: count byte, payload,
// zero fill.
std::string WireReport(uint8_t count, const std::string& payload) {
    // The count is written as given and is not checked against the payload, which lets tests build
    // reports whose count is wrong, such as 65 with one byte.
    std::string report(1, static_cast<char>(count));
    report += payload;
    report.resize(kModuleWireReportSize, '\0');
    return report;
}

// Byte i is 0x80 + i, wrapping to 0 at index 128 and repeating after 256 bytes. Neighbouring
// pieces of the data therefore differ, and a piece sent twice or out of order shows up.
std::string Pattern(size_t size) {
    std::string bytes;
    for (size_t i = 0; i < size; ++i)
        bytes += static_cast<char>(0x80 + i);
    return bytes;
}

class HidDeviceLinkTest : public testing::Test {
protected:
    // The hooks are global and may refer to a test's local variables. Clearing them keeps one that
    // did not run from firing in a later test.
    void TearDown() override {
        g_beforeWrite = nullptr;
        g_beforeRead = nullptr;
    }

    // The order of these members matters: the module must exist before the virtual link that takes
    // it, and m_link refers into that link.
    std::shared_ptr<TVirtualModule> m_module = std::make_shared<TVirtualModule>();
    TVirtualLink m_virtual{m_module, HookedApi()};
    THidDevice& m_link = m_virtual.Link();
};

TEST_F(HidDeviceLinkTest, DataGoesOutInReportsOfTheDevicesOutputLength) {
    struct Row {
        const char* name;
        std::string data;
        std::vector<std::string> reports;
    };
    const std::string data79 = Pattern(79);
    const std::string data63 = Pattern(63);
    const std::string loadRequest = HexBytes("2A 61 00 05 31 00 D1 6D 0D");
    // A 64-byte wire report holds a count byte and up to 63 bytes of payload. So 79 bytes go out
    // as 63 and 16, with counts 3F and 10, and exactly 63 bytes need no second, empty report.
    const Row rows[] = {
        {"79 bytes take two reports",
         data79,
         {Report("3F", data79.substr(0, 63), kModuleWireReportSize),
          Report("10", data79.substr(63), kModuleWireReportSize)}},
        {"9 bytes take one report",
         loadRequest,
         {Report("09", loadRequest, kModuleWireReportSize)}},
        {"63 bytes fill one report", data63, {Report("3F", data63, kModuleWireReportSize)}},
        {"empty data still sends one report", "", {Report("00", "", kModuleWireReportSize)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one module, so reports of the row before would otherwise be compared too.
        m_module->ClearReceivedReports();
        EXPECT_TRUE(m_link.WriteData(row.data));
        EXPECT_EQ(m_module->ReceivedReports(), row.reports);
        EXPECT_TRUE(m_module->RejectedReports().empty());
    }
}

TEST_F(HidDeviceLinkTest, AFailedReportEndsTheWrite) {
    TVirtualModuleBehaviour behaviour;
    // 200 bytes would need four reports. The second one fails, so the module holds one, and the
    // third and fourth must not be tried.
    behaviour.WritesBeforeFailure = 1;
    m_module->SetBehaviour(behaviour);
    EXPECT_FALSE(m_link.WriteData(Pattern(200)));
    ASSERT_EQ(m_module->ReceivedReports().size(), 1u);

    behaviour.WritesBeforeFailure = 0;
    m_module->SetBehaviour(behaviour);
    // Empty data still has one report to send, so its failure must be returned, not taken for
    // nothing to do.
    EXPECT_FALSE(m_link.WriteData(""));
    EXPECT_EQ(m_module->ReceivedReports().size(), 1u);

    // A report taken one byte short has not gone out whole either.
    behaviour.ShortWrites = true;
    m_module->SetBehaviour(behaviour);
    EXPECT_FALSE(m_link.WriteData(Pattern(200)));
    // The short report did reach the module, which raises the count from 1 to 2. It stays at 2
    // because the write ends there instead of going on with the remaining data.
    EXPECT_EQ(m_module->ReceivedReports().size(), 2u);
}

TEST_F(HidDeviceLinkTest, DiscardTakesEveryQueuedReport) {
    // Counts 0 and 65 each stop a ReadAvailable. Discarding must get past both to reach the last
    // report.
    for (const std::string& report :
         {WireReport(3, "abc"), WireReport(0, ""), WireReport(65, "x"), WireReport(2, "de")})
        m_module->SendInputReport(report);
    m_link.DiscardAvailable();
    EXPECT_EQ(m_link.ReadAvailable(), "");
    // An empty read can also come from a refused report at the head of the queue. Reading a fresh
    // one shows that no older payload was left to be joined to it.
    m_module->SendInputReport(WireReport(2, "ok"));
    EXPECT_EQ(m_link.ReadAvailable(), "ok");
}

TEST(HidDeviceLifetimeTest, DestroyingTheLinkDetachesIt) {
    // The device is declared outside the inner block so that it outlives the link and can be
    // looked at afterwards. Its path is never plugged in, since nothing is read or written.
    TJvHidDevice device(TVirtualHidBus::Api(), THidDeviceInfo{"virtual/none", 0, 0, {}, {}, {}});
    device.OnUnplug = [](TJvHidDevice&) {};
    {
        THidDevice link;
        link.SetDevice(&device);
    }
    // The handler was set before attaching, so finding it gone shows that the link's destructor
    // detached the device and cleared it.
    EXPECT_FALSE(device.OnUnplug);
}

TEST_F(HidDeviceLinkTest, DrainJoinsQueuedPayloadsUpToTheFirstReportNotAccepted) {
    struct Row {
        const char* name;
        std::vector<std::string> queued;  // as the module sends them
        std::vector<std::string> drains;  // what each ReadAvailable returns, in turn
    };
    const std::string full(63, 'f');
    // A report is accepted when its count is above 0 and below n, the bytes read including the
    // added ID byte. A full report has n = 65, so 64 passes and 65 does not. The 3-byte report has
    // n = 4: count 3 passes, its missing last byte reading as zero, and count 4 stops the drain.
    const Row rows[] = {
        {"count 0 stops the drain",
         {WireReport(5, "hello"), WireReport(0, ""), WireReport(7, "goodbye")},
         {"hello", "goodbye", ""}},
        {"payloads join in arrival order",
         {WireReport(3, "abc"), WireReport(2, "de")},
         {"abcde", ""}},
        {"count 64 gives the 63 bytes the report holds", {WireReport(64, full)}, {full, ""}},
        {"count 65 and above end the drain",
         {WireReport(64, full), WireReport(65, full), WireReport(255, full), WireReport(3, "xyz")},
         {full, "", "xyz", ""}},
        // The ID byte the platform adds makes n = 4.
        {"a short report reads as zeros past its end",
         {"\x03"
          "ab",
          "\x04"
          "ab",
          WireReport(1, "z")},
         {HexBytes("61 62 00"), "z", ""}},
        {"an empty report stops the drain", {"", WireReport(2, "ok")}, {"", "ok", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const std::string& report : row.queued)
            m_module->SendInputReport(report);
        // The report that stops a drain is used up by it, so the next drain starts behind it. Each
        // row ends with an empty drain, which leaves nothing queued for the following row.
        for (const std::string& expected : row.drains)
            EXPECT_EQ(m_link.ReadAvailable(), expected);
    }
}

TEST_F(HidDeviceLinkTest, DetachingClearsTheOldDevicesHandlersOnly) {
    TJvHidDevice& attached = m_virtual.HidDevice();
    // A second object for the same path, so that the link can move from one to the other. Both get
    // handlers, to show whose are cleared.
    TJvHidDevice other(TVirtualHidBus::Api(), THidDeviceInfo{m_virtual.Path(), 0, 0, {}, {}, {}});
    for (TJvHidDevice* device : {&attached, &other}) {
        device->OnData = [](TJvHidDevice&, uint8_t, const std::string&) {};
        device->OnDataError = [](TJvHidDevice&, uint32_t) {};
        device->OnUnplug = [](TJvHidDevice&) {};
    }
    EXPECT_EQ(m_link.GetDevice(), &attached);

    m_link.SetDevice(&other);
    EXPECT_EQ(m_link.GetDevice(), &other);
    EXPECT_FALSE(attached.OnData || attached.OnDataError || attached.OnUnplug);
    // Attaching leaves the new device's handlers as they were. They go when that device is itself
    // detached.
    EXPECT_TRUE(other.OnData && other.OnDataError && other.OnUnplug);

    // This also has to happen before the test ends: other is destroyed before the fixture's link,
    // which would otherwise still point to it when it detaches in its destructor.
    m_link.SetDevice(nullptr);
    EXPECT_EQ(m_link.GetDevice(), nullptr);
    EXPECT_FALSE(other.OnData || other.OnDataError || other.OnUnplug);
}

TEST_F(HidDeviceLinkTest, WithoutADeviceNothingIsSentOrRead) {
    // With a report waiting, the empty reads below must come from the missing device, not from an
    // empty queue.
    m_module->SendInputReport(WireReport(2, "ok"));
    THidDevice detached;
    EXPECT_EQ(detached.GetDevice(), nullptr);
    EXPECT_FALSE(detached.WriteData("x"));
    EXPECT_EQ(detached.ReadAvailable(), "");

    // The second case: the link still has its device object attached, but the device behind it is
    // gone. It must fail quietly in the same way.
    ASSERT_TRUE(TVirtualHidBus::Instance().Unplug(m_virtual.Path()));
    EXPECT_FALSE(m_link.WriteData("x"));
    EXPECT_EQ(m_link.ReadAvailable(), "");
    EXPECT_TRUE(m_module->ReceivedReports().empty());
}

// The link's own reads hold its lock shared: from inside one, writing and
// attaching must be refused before anything is sent or changed.
TEST_F(HidDeviceLinkTest, WritingOrAttachingInsideAReadIsRefused) {
    m_module->SendInputReport(WireReport(2, "ok"));
    std::vector<std::string> refusals;
    TJvHidDevice* seenInside = nullptr;
    g_beforeRead = [&] {
        // Asking for the device is allowed inside a read, unlike the two attempts that follow.
        seenInside = m_link.GetDevice();
        const std::function<void()> attempts[] = {[&] { m_link.WriteData("x"); },
                                                  [&] { m_link.SetDevice(nullptr); }};
        for (const auto& attempt : attempts) {
            // The exception is caught inside the hook, so the read around it carries on and still
            // returns its payload.
            try {
                attempt();
                refusals.emplace_back("not refused");
            } catch (const ELock& error) {
                EXPECT_EQ(error.ErrorCode(), ELock::kLockedForReading);
                refusals.emplace_back(error.what());
            }
        }
    };

    EXPECT_EQ(m_link.ReadAvailable(), "ok");
    EXPECT_EQ(refusals, std::vector<std::string>(2, "THidDevice is currently locked for reading!"));
    EXPECT_EQ(seenInside, &m_virtual.HidDevice());
    EXPECT_EQ(m_link.GetDevice(), &m_virtual.HidDevice());
    EXPECT_TRUE(m_module->ReceivedReports().empty());

    // The same write goes through once the read is over, so the refusal came from the lock and not
    // from the device.
    EXPECT_TRUE(m_link.WriteData("x"));
    EXPECT_EQ(m_module->ReceivedReports().size(), 1u);
}

TEST_F(HidDeviceLinkTest, LockIsReleasedWhenTheDeviceRaises) {
    // Thrown from inside the bus call, this passes through the link while it holds its lock:
    // shared in the read, exclusive in the write.
    const auto fail = [] { throw std::runtime_error("device failure"); };
    g_beforeRead = fail;
    EXPECT_THROW(m_link.ReadAvailable(), std::runtime_error);
    g_beforeWrite = fail;
    EXPECT_THROW(m_link.WriteData("x"), std::runtime_error);

    // A shared hold left behind would refuse this write; an exclusive one
    // would keep the other thread waiting.
    EXPECT_TRUE(m_link.WriteData("x"));
    std::thread other([this] { EXPECT_EQ(m_link.ReadAvailable(), ""); });
    // An exclusive hold left behind would show as a hang here, not as a failed expectation.
    other.join();
}

// A device that records the output reports reaching it.
class TRecordingDevice final : public TVirtualHidDevice {
public:
    explicit TRecordingDevice(std::string descriptor)
        : TVirtualHidDevice({L"Test", L"Recorder", L"1", 0x0001, 0x0002, std::move(descriptor)}) {}

    // Vendor-defined, 8-bit fields: a 64-byte input and an outputBytes-byte
    // output report, no report IDs.
    static std::string Unnumbered(uint16_t outputBytes) {
        // The count is two bytes, low byte first: 255 gives FF 00 and 256 gives 00 01. The braces
        // matter, as parentheses would ask for one character repeated.
        const std::string count{static_cast<char>(outputBytes & 0xFF),
                                static_cast<char>(outputBytes >> 8)};
        return HexBytes("06 00 FF 09 01 A1 01 75 08 95 40 09 01 81 02 96") + count +
               HexBytes("09 01 91 02 C0");
    }

    // The same with a 4-byte input and a 4-byte output report, both numbered 5.
    static std::string Numbered() {
        return HexBytes("06 00 FF 09 01 A1 01 85 05 75 08 95 04 09 01 81 02 09 01 91 02 C0");
    }

    const std::vector<std::string>& Received() const { return m_received; }

protected:
    int ReceiveOutputReport(const std::string& report) override {
        m_received.push_back(report);
        // Reporting the full size means the device took the whole report, so a failed write in
        // these tests is the link's own refusal.
        return static_cast<int>(report.size());
    }

private:
    std::vector<std::string> m_received;
};

TEST(HidDeviceReportLengthTest, LengthsTheHeaderCannotDescribeAreRefused) {
    struct Row {
        const char* name;
        uint16_t outputBytes;  // R - 1
        std::string data;
        bool written;
        std::vector<std::string> reports;  // as they reach the device
    };
    const std::string data300 = Pattern(300);
    // Each report of R bytes has byte 0 and a count byte, which leaves R - 2 for data. R = 256
    // gives 254 (FE), so 300 bytes go out as 254 and 46 (2E). Byte 0 holds R - 1, at most 255, so
    // 257 is refused, as is R = 2 with no room left.
    const Row rows[] = {
        {"R = 2 has no payload room", 1, "abc", false, {}},
        {"R = 3 carries one byte a report",
         2,
         "abc",
         true,
         {HexBytes("01 61"), HexBytes("01 62"), HexBytes("01 63")}},
        {"R = 256 is the longest",
         255,
         data300,
         true,
         {Report("FE", data300.substr(0, 254), 255), Report("2E", data300.substr(254), 255)}},
        {"R = 257 cannot be written in the length byte", 256, "abc", false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto device =
            std::make_shared<TRecordingDevice>(TRecordingDevice::Unnumbered(row.outputBytes));
        TVirtualLink virtualLink(device);
        // Checked first, because the row tests nothing useful unless the descriptor really yields
        // the length R it is named for.
        ASSERT_EQ(virtualLink.HidDevice().OutputReportByteLength(), row.outputBytes + 1);
        EXPECT_EQ(virtualLink.Link().WriteData(row.data), row.written);
        EXPECT_EQ(device->Received(), row.reports);
    }
}

// Byte 0 of an output report reaches the wire only as a report ID: a device
// without report IDs must receive the rest alone, whatever byte 0 holds.
TEST(HidDeviceWireTest, ByteZeroTravelsOnlyAsAReportId) {
    struct Row {
        const char* name;
        std::string descriptor;
        std::string report;  // as given to WriteReport
        std::vector<std::string> received;
    };
    // All three rows give WriteReport 5 bytes. The unnumbered device receives 4, the same for
    // either value of byte 0, and the numbered one receives all 5.
    const Row rows[] = {
        {"unnumbered, byte 0 = R - 1",
         TRecordingDevice::Unnumbered(4),
         HexBytes("04 02 61 62 00"),
         {HexBytes("02 61 62 00")}},
        {"unnumbered, byte 0 = 0",
         TRecordingDevice::Unnumbered(4),
         HexBytes("00 02 61 62 00"),
         {HexBytes("02 61 62 00")}},
        {"numbered, the report ID goes out",
         TRecordingDevice::Numbered(),
         HexBytes("05 01 02 03 04"),
         {HexBytes("05 01 02 03 04")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto device = std::make_shared<TRecordingDevice>(row.descriptor);
        TVirtualLink virtualLink(device);
        ASSERT_EQ(virtualLink.HidDevice().OutputReportByteLength(), 5u);
        // The report goes straight to the device object and not through the link, so that the row
        // can choose byte 0 itself.
        EXPECT_TRUE(virtualLink.HidDevice().WriteReport(row.report));
        EXPECT_EQ(device->Received(), row.received);
    }
}

}  // namespace
