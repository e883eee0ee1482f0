// The module's firmware (firmware/) and the program (device/) each keep their
// own copy of the frame layout, the codes and the configuration image; these
// tests put the two side by side on the bytes they exchange.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "device/Configuration.h"
#include "device/Exchange.h"
#include "device/Frame.h"
#include "firmware/FirmwareFrame.h"
#include "firmware/FirmwareSettings.h"
#include "firmware/ModuleFirmware.h"
#include "tests/support/FindFrameReference.h"
#include "tests/support/HexBytes.h"

namespace {

// Output reports as a device without report IDs receives them from the link:
// count, payload, zero fill, 64 bytes.
constexpr size_t kWireReportSize = 64;
// One byte of each report is taken by the count, which leaves 63 for the message.
constexpr size_t kPayloadRoom = kWireReportSize - 1;

// The values are matched by position, here and in ConfigurationOf, so both structs must keep their
// members in this order. Ssid and pass phrase are both text: swapping them in one struct would
// still compile.
TFirmwareSettings SettingsOf(const TZorvanWifiConfiguration& c) {
    return {c.Ssid, c.Password, c.Security, c.Dhcp, c.Ip, c.Mask, c.Mac};
}

TZorvanWifiConfiguration ConfigurationOf(const TFirmwareSettings& s) {
    return {s.Ssid, s.PassPhrase, s.Security, s.Dhcp, s.Ip, s.Mask, s.Mac};
}

std::vector<std::string> WireReports(const std::string& message) {
    std::vector<std::string> reports;
    size_t pos = 0;
    // The body runs before the test, so an empty message still gives one report, with count 0. A
    // 9-byte request becomes one report of 09, the nine bytes and 54 zeros; a save request of 79
    // bytes becomes two, with counts 63 and 16.
    do {
        const std::string chunk = message.substr(pos, kPayloadRoom);
        std::string report(1, static_cast<char>(chunk.size()));
        report += chunk;
        report.resize(kWireReportSize, '\0');
        reports.push_back(report);
        pos += kPayloadRoom;
    } while (pos < message.size());
    return reports;
}

// The input reports' payloads joined, as the link's drain joins them.
std::string Payloads(const std::vector<std::string>& reports) {
    std::string joined;
    // The count, not the report's size, decides how much is taken, which leaves out the zero fill.
    // The unsigned cast keeps a count above 127 from turning negative.
    for (const std::string& report : reports)
        joined += report.substr(1, static_cast<unsigned char>(report.at(0)));
    return joined;
}

struct TNamedConfiguration {
    const char* name;
    TZorvanWifiConfiguration configuration;
};

// Text fields at the edges of the 30-byte field and of the trimming rule.
std::vector<TNamedConfiguration> Configurations() {
    const TZorvanWifiConfiguration base{.Ssid = "HELMARK-LAB",
                                        .Password = "zorvan-pass",
                                        .Security = 5,
                                        .Dhcp = true,
                                        .Ip = {192, 168, 1, 50},
                                        .Mask = {255, 255, 255, 0},
                                        .Mac = {0x02, 0x48, 0x4D, 0x00, 0x00, 0x01}};
    std::vector<TNamedConfiguration> rows;
    // Each row starts from a fresh copy of base, so a change in one row does not carry over to the
    // next.
    const auto with = [&](const char* name, auto change) {
        TZorvanWifiConfiguration c = base;
        change(c);
        rows.push_back({name, c});
    };
    with("plain", [](auto&) {});
    with("empty texts", [](auto& c) { c.Ssid = c.Password = ""; });
    with("texts of exactly 30 bytes", [](auto& c) { c.Ssid = c.Password = std::string(30, 'x'); });
    with("texts of 35 bytes keep their last 30", [](auto& c) {
        c.Ssid = "12345" + std::string(30, 's');
        c.Password = "abcde" + std::string(30, 'p');
    });
    with("leading spaces and control bytes", [](auto& c) {
        c.Ssid = "  \x01\x1Fname";
        // The explicit length of 7 is needed because the text starts with a zero byte, at which a
        // plain literal would end.
        c.Password = std::string("\0\t pass", 7);
    });
    with("leading 0xA0 and trailing spaces", [](auto& c) {
        c.Ssid = "\xA0name  ";
        c.Password = "pass \x20";
    });
    with("every byte above 0x20 in the pass phrase", [](auto& c) {
        c.Password.clear();
        // Adds the 31 bytes E1 to FF, one more than the field holds. The counter is an int because
        // an 8-bit one would wrap after FF and never end the loop.
        for (int byte = 0xE1; byte <= 0xFF; ++byte)
            c.Password += static_cast<char>(byte);
    });
    with("DHCP off, no mode selected", [](auto& c) {
        c.Dhcp = false;
        c.Security = 0xFF;
        c.Ip = {0, 0, 0, 0};
        c.Mask = {255, 255, 255, 255};
        c.Mac = {0xFF, 0xFE, 0x00, 0x80, 0x7F, 0x01};
    });
    return rows;
}

TEST(FirmwareProtocolTest, ConfigurationImagesAgree) {
    for (const TNamedConfiguration& row : Configurations()) {
        SCOPED_TRACE(row.name);
        const std::string readImage = SettingsOf(row.configuration).ReadImage();
        ASSERT_EQ(readImage.size(), kReadImageSize);
        EXPECT_EQ(EncodeConfiguration(row.configuration), readImage.substr(0, kWriteImageSize))
            << "the program's write image is the firmware's read image without the MAC";

        TZorvanWifiConfiguration decoded;
        ASSERT_TRUE(DecodeConfiguration(readImage, decoded));
        // The two decoders are compared with each other and not with the row, since cutting to 30
        // bytes and trimming can change the texts on the way.
        EXPECT_EQ(decoded, ConfigurationOf(TFirmwareSettings::FromReadImage(readImage)));
    }
}

TEST(FirmwareProtocolTest, ReadImagesBothSidesRejectOrReadAlike) {
    std::string dhcpTwo = TFirmwareSettings{}.ReadImage();
    // Byte 61 is the DHCP flag: it follows two 30-byte texts (0 to 59) and the security mode at
    // 60. Both sides must read any value such as 2 as on, not just 1.
    dhcpTwo[61] = 0x02;
    TZorvanWifiConfiguration decoded;
    ASSERT_TRUE(DecodeConfiguration(dhcpTwo, decoded));
    EXPECT_TRUE(decoded.Dhcp);
    EXPECT_TRUE(TFirmwareSettings::FromReadImage(dhcpTwo).Dhcp);

    // A read image is the 70-byte write image plus 6 bytes of MAC. Size 70 therefore checks that a
    // write image is not taken for a read image, and 75 and 77 lie one byte to either side of 76.
    for (const size_t size : {size_t{0}, size_t{70}, size_t{75}, size_t{77}}) {
        SCOPED_TRACE(size);
        const std::string image(size, 'x');
        EXPECT_FALSE(DecodeConfiguration(image, decoded));
        EXPECT_THROW(TFirmwareSettings::FromReadImage(image), std::invalid_argument);
    }
}

TEST(FirmwareProtocolTest, FramesAreBuiltAlike) {
    struct TRow {
        const char* name;
        TFirmwareFrame frame;
    };
    // The row with all 256 byte values has Length 261, or 01 05, so both Length bytes are in use
    // and a swap on one side would show.
    const TRow rows[] = {
        {"load request", {0x31, 0x00, 0xD1, ""}},
        {"save request", {0x31, 0x00, 0xD0, std::string(70, '\xA5')}},
        {"reply with every byte value",
         {0xFF, 0x80, 0x00,
          [] {
              std::string all;
              for (int b = 0; b < 256; ++b)
                  all += static_cast<char>(b);
              return all;
          }()}},
        {"the most data a Length can count", {0x00, 0x00, 0x7F, std::string(65530, '*')}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        const TFirmwareFrame& f = row.frame;
        EXPECT_EQ(f.Bytes(), BuildFrame(f.Address, f.Tag, f.Code, f.Data));
    }
    // Two builders that agree could still share a mistake, so these lines tie them to fixed bytes.
    EXPECT_EQ(BuildFrame(0x31, 0x00, 0xD1, ""), HexBytes("2A 61 00 05 31 00 D1 6D 0D"));
    EXPECT_EQ(CodelessFrameBytes(0x31, 0x00), HexBytes("2A 61 00 04 31 00 3F 0D"));
    EXPECT_EQ(ValidateFrame(CodelessFrameBytes(0x31, 0x00)), kFrameValid);
    // With 65531 data bytes Length would have to be 65536; both builders must throw, not let it
    // wrap to 0.
    const TFirmwareFrame tooLong{0, 0, 0, std::string(65531, 'x')};
    EXPECT_THROW(tooLong.Bytes(), std::length_error);
    EXPECT_THROW(BuildFrame(0, 0, 0, tooLong.Data), std::length_error);
}

// Both searches over the same received bytes: the program's FindFrame (which
// raises on a frame without a code byte) and the firmware's.
TEST(FirmwareProtocolTest, FrameSearchesAgree) {
    const std::string load = BuildFrame(0x31, 0x00, 0xD1, "");
    const std::string reply = BuildFrame(0x31, 0x00, 0x00, std::string(76, 'r'));
    std::string badChecksum = reply;
    // Flipping one bit is sure to change the checksum, whatever its value was.
    badChecksum[badChecksum.size() - 2] ^= 0x01;
    std::string badTerminator = load;
    badTerminator.back() = '\n';
    const std::string codeless = HexBytes("2A 61 00 04 31 00 3F 0D");
    struct TRow {
        const char* name;
        std::string received;
    };
    // In the row with a frame inside another's data, substr keeps the outer frame's 7 leading
    // bytes and its data, and 00 0D takes the place of the real ending 29 0D. The outer checksum
    // is then wrong, and both searches must go on to find the inner request. Strings that contain
    // a zero byte are given an explicit length so that it is not lost.
    const TRow rows[] = {
        {"empty", ""},
        {"noise", "no frame here"},
        {"noise then a request", HexBytes("00 2A FF") + load},
        {"damaged checksum then a reply", badChecksum + reply},
        {"wrong terminator then a request", badTerminator + load},
        {"two frames: the first counts", load + reply},
        {"last two bytes missing", reply.substr(0, reply.size() - 2)},
        {"*a and one byte at the end", load.substr(1) + std::string("*a\x00", 3)},
        {"*a and one byte ahead of a frame", std::string("*a\x00", 3) + load},
        {"Length below a code byte's room", HexBytes("2A 61 00 03 31 00 6E 0D") + load},
        {"frame without a code byte", codeless},
        {"frame without a code byte ahead of a request", codeless + load},
        {"a valid frame inside a damaged one's data",
         BuildFrame(0x31, 0x00, 0x00, load).substr(0, 7 + load.size()) +
             std::string("\x00\x0D", 2)},
        {"Length 0xFFFF near the end", HexBytes("2A 61 FF FF 31") + load},
        {"save request split by noise", load.substr(0, 4) + "x" + load.substr(4)},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        const TOutcome program = Search(FindFrame, row.received);
        // Also holds the program's search against the reference, so that both sides missing the
        // same frame would not pass as agreement.
        ASSERT_EQ(Search(ReferenceFindFrame, row.received).found, program.found);
        TFirmwareFrame frame;
        const TFrameSearch firmware = FindFirmwareFrame(row.received, frame);
        // The two sides report a codeless frame differently: FindFrame throws, which Search
        // records as raised, while the firmware returns Codeless.
        if (program.raised) {
            EXPECT_EQ(firmware, TFrameSearch::Codeless);
        } else if (!program.found) {
            EXPECT_EQ(firmware, TFrameSearch::None);
        } else {
            ASSERT_EQ(firmware, TFrameSearch::Frame);
            EXPECT_EQ(frame.Address, program.frame.Address);
            EXPECT_EQ(frame.Tag, program.frame.Tag);
            EXPECT_EQ(frame.Code, program.frame.Code);
            EXPECT_EQ(frame.Data, program.frame.Data);
        }
    }
}

// The program's requests, cut into wire reports, carried out by the firmware;
// its replies read back by the program. A code or an image offset the two
// sides disagree on fails here.
TEST(FirmwareProtocolTest, TheProgramsRequestsAreCarriedOutAsMeant) {
    for (const TNamedConfiguration& row : Configurations()) {
        SCOPED_TRACE(row.name);
        // One firmware object serves both the save and the load of a row, so the load reads back
        // what the save stored.
        TModuleFirmware firmware(TFirmwareSettings{});
        // Sends a request report by report and returns the decoded reply. Only the last report may
        // complete the request. The checks are EXPECT because a gtest ASSERT cannot be used in a
        // function that returns a value.
        const auto exchange = [&firmware](const std::string& request) {
            std::optional<TFirmwareFrame> carried;
            for (const std::string& report : WireReports(request)) {
                EXPECT_FALSE(carried) << "a request completed before its last report";
                const TFirmwareReceipt receipt = firmware.Receive(report);
                EXPECT_TRUE(receipt.Readable);
                carried = receipt.Request;
            }
            EXPECT_TRUE(carried);
            TVelkorFormat97 reply;
            // The test of carried comes first so that an empty optional is not dereferenced; reply
            // then keeps its default values.
            EXPECT_TRUE(carried && FindFrame(Payloads(firmware.Answer(*carried).Reports), reply));
            return reply;
        };

        const TVelkorFormat97 saved = exchange(BuildFrame(kRequestAddress, kRequestTag, kSaveCode,
                                                          EncodeConfiguration(row.configuration)));
        EXPECT_EQ(saved.Code, kAccepted);
        EXPECT_EQ(saved.Data, "");
        EXPECT_EQ(saved.Address, kRequestAddress);

        const TVelkorFormat97 loaded =
            exchange(BuildFrame(kRequestAddress, kRequestTag, kLoadCode, ""));
        EXPECT_EQ(loaded.Code, kAccepted);
        TZorvanWifiConfiguration back;
        ASSERT_TRUE(DecodeConfiguration(loaded.Data, back));
        // The expected value goes through the program's own encoding and decoding, since long or
        // padded texts do not come back as they were. The six zeros stand in the MAC's place: the
        // save does not carry row's MAC, and the firmware must still report the one it started
        // with.
        TZorvanWifiConfiguration expected;
        ASSERT_TRUE(DecodeConfiguration(
            EncodeConfiguration(row.configuration) + std::string(6, '\0'), expected))
            << "what the program reads back of what it sent";
        EXPECT_EQ(back, expected) << "the MAC is never written";
    }
}

// Requests the firmware must refuse, and what it then keeps.
TEST(FirmwareProtocolTest, MalformedRequestsAreRefused) {
    TZorvanWifiConfiguration changed;
    changed.Ssid = "never stored";
    struct TRow {
        const char* name;
        std::string request;
    };
    // Each request is a valid frame, so only its code or data size is at fault. The save images
    // have 69, 71 and 76 bytes where 70 are due, and the last one would fit if the firmware took a
    // read image for a write image.
    const TRow rows[] = {
        {"save image one byte short",
         BuildFrame(kRequestAddress, kRequestTag, kSaveCode,
                    EncodeConfiguration(changed).substr(0, kWriteImageSize - 1))},
        {"save image one byte long",
         BuildFrame(kRequestAddress, kRequestTag, kSaveCode, EncodeConfiguration(changed) + "x")},
        {"save with the read image",
         BuildFrame(kRequestAddress, kRequestTag, kSaveCode,
                    EncodeConfiguration(changed) + std::string(6, '\0'))},
        {"unknown code", BuildFrame(kRequestAddress, kRequestTag, 0xD2, "")},
        {"the acknowledgement as a code", BuildFrame(kRequestAddress, kRequestTag, kAccepted, "")},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        TFirmwareSettings kept;
        kept.Ssid = "kept";
        TModuleFirmware firmware(kept);
        TFirmwareReceipt receipt;
        // Save requests take two reports, and only the receipt of the last one holds the request.
        for (const std::string& report : WireReports(row.request))
            receipt = firmware.Receive(report);
        // Receive must still hand over the request: the refusal comes from Answer, as a reply with
        // its own code and no data.
        ASSERT_TRUE(receipt.Request);
        TVelkorFormat97 reply;
        ASSERT_TRUE(FindFrame(Payloads(firmware.Answer(*receipt.Request).Reports), reply));
        EXPECT_EQ(reply.Code, TModuleFirmware::kRefusedAck);
        EXPECT_NE(reply.Code, kAccepted);
        EXPECT_EQ(reply.Data, "");
        EXPECT_EQ(firmware.Settings().Ssid, "kept");
    }
}

// What the firmware cannot read, as the kernel may hand it over.
TEST(FirmwareProtocolTest, UnreadableReportsLeaveNoTrace) {
    const std::string load = BuildFrame(kRequestAddress, kRequestTag, kLoadCode, "");
    // The load request has 9 bytes, so this single report holds all of it.
    const std::string full = WireReports(load).front();
    struct TRow {
        const char* name;
        std::string report;
    };
    // The first row puts 40 ahead of the whole report and drops its last byte, so 40 is read as
    // the count and the real count as payload. 40 hex is 64, one more than the payload room, and
    // the last row has the same count with the payload in place. The other two have the wrong
    // size, 1 and 65 bytes instead of 64.
    const TRow rows[] = {
        {"the link's report with its first byte kept", std::string(1, '\x40') + full.substr(0, 63)},
        {"one byte", full.substr(0, 1)},
        {"65 bytes", full + '\0'},
        {"a count above 63", std::string(1, '\x40') + full.substr(1)},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        TModuleFirmware firmware(TFirmwareSettings{});
        EXPECT_FALSE(firmware.Receive(row.report).Readable);
        // Three of the rows contain the complete load request. Had the firmware kept those bytes,
        // it could find a request as soon as this 4-byte piece arrives; instead, the request may
        // only complete with the remaining 5 bytes.
        EXPECT_FALSE(firmware.Receive(WireReports(load.substr(0, 4)).front()).Request);
        EXPECT_TRUE(firmware.Receive(WireReports(load.substr(4)).front()).Request)
            << "the unreadable report's bytes joined the request";
    }
}

}  // namespace
