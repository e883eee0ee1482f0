/*
 * Drives a simulated module over a virtual HID bus and checks what it receives, stores and
 * answers. Send cuts a frame into 65-byte output reports, the module answers with input reports,
 * ReadAll drains them, and Payloads joins their counted bytes into a reply that is compared with a
 * frame from BuildFrame or one written out in hex. Faults, delays and unplugging are set through
 * SetBehaviour before the request goes out. The rows of a table test share one module, so each row
 * sets or clears what it depends on before it writes.
 */
#include "sim/VirtualModule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/Configuration.h"
#include "device/Frame.h"
#include "hid/JvHidDevice.h"
#include "tests/support/HexBytes.h"
#include "tests/support/VirtualBusFixture.h"
#include "text/Exception.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t kReportLength = 65;
constexpr size_t kWireReportSize = kReportLength - 1;  // no report IDs
// Two header bytes leave room for 63: the 9-byte load request fits one report, a 79-byte save
// takes two.
constexpr size_t kPayloadRoom = kReportLength - 2;
// In both frames 00 05 counts the five bytes after it, and the byte before the final 0D brings the
// 8-bit sum to FF. For the load, 2A + 61 + 05 + 31 + D1 = 192, whose low byte 92 needs 6D.
constexpr char kLoadRequest[] = "2A 61 00 05 31 00 D1 6D 0D";
constexpr char kSaveReply[] = "2A 61 00 05 31 00 00 3E 0D";

// The output report the device link builds: [R - 1, k, payload, zero fill].
std::string OutputReport(const std::string& chunk) {
    // Braces make a string of these two characters; parentheses would read the first value as a
    // repeat count. The load request's report starts 40 09.
    std::string report{static_cast<char>(kReportLength - 1), static_cast<char>(chunk.size())};
    report += chunk;
    // This would also cut off a chunk longer than 63 bytes, so callers split the message first.
    report.resize(kReportLength, '\0');
    return report;
}

// What the module must receive for it: [k, payload, zero fill], 64 bytes.
std::string WireReport(const std::string& chunk) {
    std::string report(1, static_cast<char>(chunk.size()));
    report += chunk;
    report.resize(kWireReportSize, '\0');
    return report;
}

// The data of a load reply: 70 encoded bytes, then the 6 of the MAC, which EncodeConfiguration
// leaves out.
std::string ReadImage(const TZorvanWifiConfiguration& configuration) {
    return EncodeConfiguration(configuration) +
           std::string(configuration.Mac.begin(), configuration.Mac.end());
}

// The same 70 encoded bytes without the MAC; with 7 bytes ahead of them and 2 behind, the frame is
// 79 bytes long.
std::string SaveRequest(const TZorvanWifiConfiguration& configuration) {
    return BuildFrame(0x31, 0x00, 0xD0, EncodeConfiguration(configuration));
}

class TVirtualModuleTest : public TVirtualBusFixture {
protected:
    TVirtualModuleTest() : m_module(std::make_shared<TVirtualModule>()) {
        // CheckOut looks for the path in the controller's enumeration, so the module is plugged in
        // and the change announced first. A path it does not find leaves m_device null, which is
        // why tests that use the device assert it before anything else.
        m_path = m_bus.Plug(m_module);
        m_controller->DeviceChange();
        m_device = CheckOut(m_path);
    }

    // Sends message in output reports of 63 payload bytes; false when a write failed.
    bool Send(const std::string& message) {
        size_t pos = 0;
        // The body runs at least once, so an empty message still sends one report with count 0. A
        // message of exactly 63 bytes sends no empty report after it.
        do {
            if (!m_device->WriteReport(OutputReport(message.substr(pos, kPayloadRoom))))
                return false;
            pos += kPayloadRoom;
        } while (pos < message.size());
        return true;
    }

    // Takes out whatever is readable now, up to the first empty result. A second call therefore
    // returns only what became readable since, which lets a test check several requests in turn.
    std::vector<std::string> ReadAll() {
        std::vector<std::string> reports;
        for (std::string report = m_device->ReadReportNow(kReportLength); !report.empty();
             report = m_device->ReadReportNow(kReportLength))
            reports.push_back(report);
        return reports;
    }

    // The payloads of the input reports, joined: [report ID, k, k bytes, ...].
    static std::string Payloads(const std::vector<std::string>& reports) {
        std::string joined;
        // The cast keeps counts above 127 from turning negative. A count of 0 adds nothing, and
        // at() throws for a report too short to hold a count.
        for (const std::string& report : reports)
            joined += report.substr(2, static_cast<unsigned char>(report.at(1)));
        return joined;
    }

    std::shared_ptr<TVirtualModule> m_module;
    std::string m_path;
    TJvHidDevice* m_device = nullptr;
};

TEST_F(TVirtualModuleTest, AnswersALoadWithTheReadImage) {
    ASSERT_NE(m_device, nullptr);
    ASSERT_TRUE(Send(HexBytes(kLoadRequest)));
    EXPECT_EQ(m_module->ReceivedReports(),
              std::vector<std::string>{WireReport(HexBytes(kLoadRequest))});
    EXPECT_TRUE(m_module->RejectedReports().empty());

    const std::vector<std::string> reports = ReadAll();
    ASSERT_EQ(reports.size(), 2u);
    for (const std::string& report : reports) {
        EXPECT_EQ(report.size(), kReportLength);
        EXPECT_EQ(report[0], '\0') << "report ID put in front";
    }
    // The reply is 7 + 76 + 2 = 85 bytes, split as 63 + 22; its length field 00 51 is 81, the
    // bytes after the first four.
    EXPECT_EQ(reports[0][1], 63);
    EXPECT_EQ(reports[1][1], 22);
    const std::string reply = Payloads(reports);
    EXPECT_EQ(reply.substr(0, 7), HexBytes("2A 61 00 51 31 00 00"));
    EXPECT_EQ(reply,
              BuildFrame(0x31, 0x00, 0x00, ReadImage(TVirtualModule::DefaultConfiguration())));
}

TEST_F(TVirtualModuleTest, StoresASaveAndRepliesWithoutData) {
    ASSERT_NE(m_device, nullptr);
    const TZorvanWifiConfiguration changed{.Ssid = "office",
                                           .Password = "another pass",
                                           .Security = 3,
                                           .Dhcp = false,
                                           .Ip = {10, 0, 0, 7},
                                           .Mask = {255, 0, 0, 0},
                                           .Mac = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}};
    ASSERT_TRUE(Send(SaveRequest(changed)));

    EXPECT_EQ(m_module->ReceivedReports().size(), 2u) << "79 bytes take two reports";
    EXPECT_EQ(Payloads(ReadAll()), HexBytes(kSaveReply));
    // The request cannot carry the new MAC, so every other field must match what was sent while
    // the MAC stays at the default.
    TZorvanWifiConfiguration expected = changed;
    expected.Mac = TVirtualModule::DefaultConfiguration().Mac;
    EXPECT_EQ(m_module->Configuration(), expected) << "a save never writes the MAC";
}

TEST_F(TVirtualModuleTest, ShowsTheFaultsItIsToldTo) {
    ASSERT_NE(m_device, nullptr);
    const std::string goodLoadReply =
        BuildFrame(0x31, 0x00, 0x00, ReadImage(TVirtualModule::DefaultConfiguration()));
    // One fault, the request that brings it out (a save or a load), and a check on both the raw
    // reports and their joined payloads.
    struct TRow {
        const char* name;
        std::function<void(TVirtualModuleBehaviour&)> fault;
        bool save;
        std::function<void(const std::vector<std::string>& reports, const std::string& reply)>
            check;
    };
    const TRow rows[] = {
        {"silent", [](auto& b) { b.Faults.Silent = true; }, false,
         [](auto& reports, auto&) { EXPECT_TRUE(reports.empty()); }},
        {"refused", [](auto& b) { b.Faults.Ack = 0x01; }, false,
         [](auto&, auto& reply) { EXPECT_EQ(reply, HexBytes("2A 61 00 05 31 00 01 3D 0D")); }},
        {"damaged checksum", [](auto& b) { b.Faults.DamageChecksum = true; }, false,
         [&](auto&, auto& reply) {
             // An unchanged length shows that the damage lies in the content and not in a cut-off
             // frame.
             EXPECT_EQ(reply.size(), goodLoadReply.size());
             EXPECT_EQ(ValidateFrame(reply), kFrameBadChecksum);
         }},
        {"split into 10-byte reports", [](auto& b) { b.Faults.ReplyChunkSize = 10; }, false,
         [&](auto& reports, auto& reply) {
             // 85 bytes in chunks of 10 make eight full reports and one of 5.
             EXPECT_EQ(reports.size(), 9u);
             EXPECT_EQ(reply, goodLoadReply);
         }},
        {"count-0 report first", [](auto& b) { b.Faults.CountZeroReportFirst = true; }, false,
         [&](auto& reports, auto& reply) {
             // The all-zero report comes on top of the usual two. It has count 0, so Payloads
             // skips it and the joined reply is still whole. ASSERT leaves only this lambda, not
             // the row loop.
             ASSERT_EQ(reports.size(), 3u);
             EXPECT_EQ(reports[0], std::string(kReportLength, '\0'));
             EXPECT_EQ(reply, goodLoadReply);
         }},
        {"75-byte load reply", [](auto& b) { b.Faults.ShortLoadReply = true; }, false,
         [](auto&, auto& reply) {
             TVelkorFormat97 frame;
             ASSERT_TRUE(FindFrame(reply, frame));
             // One byte less than the 76 of a full read image, in a frame that is still valid.
             EXPECT_EQ(frame.Data.size(), 75u);
         }},
        {"save reply with data", [](auto& b) { b.Faults.SaveReplyWithData = true; }, true,
         [](auto&, auto& reply) { EXPECT_EQ(reply, HexBytes("2A 61 00 06 31 00 00 00 3D 0D")); }},
        {"8-byte frame", [](auto& b) { b.Faults.EightByteFrame = true; }, false,
         [](auto&, auto& reply) { EXPECT_EQ(reply, HexBytes("2A 61 00 04 31 00 3F 0D")); }},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh behaviour for each row keeps the fault of one row out of the next. The save row
        // sends the default configuration, so it leaves the module's settings as they were.
        TVirtualModuleBehaviour behaviour;
        row.fault(behaviour);
        m_module->SetBehaviour(behaviour);
        ASSERT_TRUE(Send(row.save ? SaveRequest(TVirtualModule::DefaultConfiguration())
                                  : HexBytes(kLoadRequest)));
        const std::vector<std::string> reports = ReadAll();
        row.check(reports, Payloads(reports));
    }
}

TEST_F(TVirtualModuleTest, RefusedSaveIsNotStored) {
    ASSERT_NE(m_device, nullptr);
    TVirtualModuleBehaviour refusing;
    refusing.Faults.Ack = 0x02;
    m_module->SetBehaviour(refusing);
    TZorvanWifiConfiguration changed = TVirtualModule::DefaultConfiguration();
    changed.Ssid = "never stored";
    ASSERT_TRUE(Send(SaveRequest(changed)));
    // The refusal code 02 stands where an accepted save has 00, and the checksum drops from 3E to
    // 3C to match.
    EXPECT_EQ(Payloads(ReadAll()), HexBytes("2A 61 00 05 31 00 02 3C 0D"));
    EXPECT_EQ(m_module->Configuration().Ssid, TVirtualModule::DefaultConfiguration().Ssid);
}

TEST_F(TVirtualModuleTest, LateReplyBecomesReadableWhenDue) {
    ASSERT_NE(m_device, nullptr);
    // The bus clock also runs with real time: margins far above what a loaded
    // machine takes between two statements.
    TVirtualModuleBehaviour late;
    late.ReplyDelay = 1h;
    m_module->SetBehaviour(late);
    ASSERT_TRUE(Send(HexBytes(kLoadRequest)));
    EXPECT_TRUE(ReadAll().empty());
    // The two steps add up to the full hour. Real time counts too, so this check holds as long as
    // less than a minute passes between the request and the read.
    m_bus.AdvanceClock(59min);
    EXPECT_TRUE(ReadAll().empty());
    m_bus.AdvanceClock(1min);
    EXPECT_EQ(ReadAll().size(), 2u);
}

TEST_F(TVirtualModuleTest, StaleReplyIsReadableAtOnce) {
    ASSERT_NE(m_device, nullptr);
    // No request is sent here: the reply is already waiting, as one left over from an earlier
    // exchange would be.
    m_module->QueueStaleReply();
    TVelkorFormat97 frame;
    ASSERT_TRUE(FindFrame(Payloads(ReadAll()), frame));
    TZorvanWifiConfiguration stale;
    ASSERT_TRUE(DecodeConfiguration(frame.Data, stale));
    EXPECT_EQ(stale.Ssid, TVirtualModule::kStaleSsid);
}

TEST_F(TVirtualModuleTest, LeavesTheBusWhenARequestArrives) {
    ASSERT_NE(m_device, nullptr);
    TVirtualModuleBehaviour leaving;
    leaving.UnplugOnRequest = true;
    m_module->SetBehaviour(leaving);
    EXPECT_TRUE(Send(HexBytes(kLoadRequest))) << "the request went out";
    EXPECT_TRUE(ReadAll().empty());
    // This call runs the device change, so the device is asked whether it is plugged in only
    // afterwards.
    EXPECT_TRUE(DeviceChangeRaised());
    EXPECT_FALSE(m_device->IsPluggedIn());
    EXPECT_FALSE(Send(HexBytes(kLoadRequest)));
}

TEST_F(TVirtualModuleTest, FailingWriteReachesNothing) {
    ASSERT_NE(m_device, nullptr);
    TVirtualModuleBehaviour failing;
    failing.WritesBeforeFailure = 1;
    m_module->SetBehaviour(failing);
    // The first 63 bytes of the 79-byte save get through and the second write fails. The module is
    // left with part of a frame and must not answer it.
    EXPECT_FALSE(Send(SaveRequest(TVirtualModule::DefaultConfiguration())));
    EXPECT_EQ(m_module->ReceivedReports().size(), 1u);
    EXPECT_TRUE(ReadAll().empty());
}

TEST_F(TVirtualModuleTest, IgnoresWhatHoldsNoRequest) {
    ASSERT_NE(m_device, nullptr);
    ASSERT_TRUE(Send(HexBytes("2A 61 00 04 31 00 3F 0D")));
    EXPECT_TRUE(ReadAll().empty()) << "a frame without a code byte";
    ASSERT_TRUE(Send(""));
    EXPECT_TRUE(ReadAll().empty()) << "an empty report";
    // The noise ends in 2A, so the module sees 2A 2A 61 and must start the frame at the second 2A.
    ASSERT_TRUE(Send(HexBytes("00 2A") + HexBytes(kLoadRequest)));
    EXPECT_EQ(ReadAll().size(), 2u) << "noise ahead of a request";
}

// hidraw writes as they reach the module: what the kernel leaves off, how it
// splits the rest, and what a firmware can read of it.
TEST_F(TVirtualModuleTest, WritesReachTheModuleAsTheKernelPutsThemOnTheWire) {
    ASSERT_NE(m_device, nullptr);
    const std::string load = HexBytes(kLoadRequest);
    // The payload and zero fill without the two header bytes, 63 bytes, so that rows can put their
    // own header in front.
    const std::string full = OutputReport(load).substr(2);
    struct TRow {
        const char* name;
        std::string written;  // the bytes handed to hid_write
        int result;
        std::vector<std::string> received;
        size_t rejected;
        size_t repliesRead;  // input reports answering a complete request
    };
    // In the second row byte 0 is 40, so all 65 bytes are data: the first 64 begin with a count of
    // 64, one above the limit, and the single byte left over is too short for a report. The
    // results count byte 0 even where it is left off, so 65 written bytes can arrive as 64.
    const TRow rows[] = {
        {"byte 0 of 0 is left off",
         HexBytes("00") + WireReport(load),
         65,
         {WireReport(load)},
         0,
         2},
        {"any other byte 0 is data: 64 + 1 bytes, both unreadable",
         OutputReport(load),
         65,
         {OutputReport(load).substr(0, 64), OutputReport(load).substr(64)},
         2,
         0},
        {"a count above 63 is refused",
         HexBytes("00 40") + full,
         65,
         {HexBytes("40") + full},
         1,
         0},
        {"a short report is refused", HexBytes("00 09") + load, 11, {HexBytes("09") + load}, 1, 0},
        {"hidraw refuses a single byte", HexBytes("00"), -1, {}, 0, 0},
    };
    const THidApi& api = TVirtualHidBus::Api();
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The expected lists and counts belong to one row and are not running totals.
        m_module->ClearReceivedReports();
        // The row writes through a handle of its own, past the device's WriteReport, so the bytes
        // go out exactly as listed. The replies are read through m_device, which stays open after
        // this handle is closed.
        hid_device* handle = api.OpenPath(m_path.c_str());
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(api.Write(handle, reinterpret_cast<const unsigned char*>(row.written.data()),
                            row.written.size()),
                  row.result);
        api.Close(handle);
        EXPECT_EQ(m_module->ReceivedReports(), row.received);
        EXPECT_EQ(m_module->RejectedReports().size(), row.rejected);
        EXPECT_EQ(ReadAll().size(), row.repliesRead);
    }
}

TEST_F(TVirtualModuleTest, RefusesAChunkSizeAReportCannotHold) {
    // The values just outside what a report can carry: a chunk of 0 would never get a reply
    // across, and 64 is one more than the 63 payload bytes.
    for (const size_t size : {size_t{0}, size_t{64}}) {
        TVirtualModuleBehaviour behaviour;
        behaviour.Faults.ReplyChunkSize = size;
        EXPECT_THROW(m_module->SetBehaviour(behaviour), Exception);
    }
}

}  // namespace
