/*
 * Checks the byte layout of the module's WiFi settings in both directions against fixed images.
 * Encoding gives 70 bytes: two 30-byte name fields, then security, DHCP, four address bytes and
 * four mask bytes. Decoding takes 76, the same layout with six Mac bytes behind it. The tests
 * start from a shared record or a padded field and change one part of it at a time. The cursor
 * readers are tested separately at the end, with positions counted from 1.
 */
#include "device/Configuration.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/support/HexBytes.h"

namespace {

// A 30-byte name field as a module pads it: spaces in front of the given bytes.
std::string PaddedField(const std::string& bytes) {
    // The subtraction is unsigned, so bytes must hold at most 30 characters; a longer argument
    // would ask for a huge run of spaces.
    return std::string(30 - bytes.size(), ' ') + bytes;
}

// Security 7, Dhcp 1, Ip 10.0.0.1, Mask 255.255.0.0, Mac 00-1A-2B-3C-4D-5E.
const std::string kImageTail = HexBytes("07 01 0A 00 00 01 FF FF 00 00 00 1A 2B 3C 4D 5E");

TZorvanWifiConfiguration HomeRecord() {
    return {.Ssid = "Home",
            .Password = "secret12",
            .Security = 3,
            .Dhcp = true,
            .Ip = {192, 168, 1, 10},
            .Mask = {255, 255, 255, 0},
            .Mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}};
}

TEST(EncodeConfigurationTest, GoldenWriteImage) {
    // The name takes 26 spaces plus 4 letters, the password 22 spaces plus 8, and ten bytes
    // follow, 70 in total. The Mac of the record does not appear.
    EXPECT_EQ(EncodeConfiguration(HomeRecord()),
              HexBytes("20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 "
                       "20 20 20 20 20 20 20 20 20 20 20 48 6F 6D 65 "
                       "20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 "
                       "20 20 20 20 20 20 20 73 65 63 72 65 74 31 32 "
                       "03 01 C0 A8 01 0A FF FF FF 00"));
}

TEST(EncodeConfigurationTest, FitsNamesToThirtyBytes) {
    struct Row {
        const char* name;
        std::string text;
        std::string field;
    };
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
    // Text is aligned to the right, so a short name gains spaces in front and a long one loses
    // bytes from its front: 35 bytes drop VWXYZ and keep the other 30.
    const Row rows[] = {
        {"empty", "", std::string(30, ' ')},
        {"29 bytes", thirty.substr(1), " " + thirty.substr(1)},
        {"exactly 30 bytes", thirty, thirty},
        {"35 bytes keep the last 30", "VWXYZ" + thirty, thirty},
        {"leading and trailing spaces kept", " a ", std::string(27, ' ') + " a "},
        {"any byte values", HexBytes("00 FF 0D"), std::string(27, ' ') + HexBytes("00 FF 0D")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TZorvanWifiConfiguration record = HomeRecord();
        record.Ssid = row.text;
        record.Password = row.text;
        const std::string image = EncodeConfiguration(record);
        ASSERT_EQ(image.size(), 70u);
        EXPECT_EQ(image.substr(0, 30), row.field);
        EXPECT_EQ(image.substr(30, 30), row.field);
        EXPECT_EQ(image.substr(60), HexBytes("03 01 C0 A8 01 0A FF FF FF 00"));
    }
}

TEST(EncodeConfigurationTest, SecurityAndDhcpBytes) {
    struct Row {
        const char* name;
        uint8_t security;
        bool dhcp;
        std::string bytes;
    };
    // The security byte goes out unchanged at offset 60, even 0xFF, and DHCP follows as 00 or 01.
    const Row rows[] = {
        {"no mode selected, no DHCP", 0xFF, false, HexBytes("FF 00")},
        {"mode 0, DHCP", 0x00, true, HexBytes("00 01")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TZorvanWifiConfiguration record = HomeRecord();
        record.Security = row.security;
        record.Dhcp = row.dhcp;
        EXPECT_EQ(EncodeConfiguration(record).substr(60, 2), row.bytes);
    }
}

TEST(DecodeConfigurationTest, GoldenReadImage) {
    // After 22 spaces the name field still has 09 00 20 in front of "Net", and these go too; the
    // two trailing spaces stay. DHCP is 02 here, which must read as true.
    const std::string image = HexBytes(
        "20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 "
        "20 20 20 20 20 20 20 09 00 20 4E 65 74 20 20 "
        "20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 "
        "20 20 20 20 20 A0 70 61 73 73 20 77 6F 72 64 "
        "07 02 0A 00 00 01 FF FF 00 00 00 1A 2B 3C 4D "
        "5E");
    TZorvanWifiConfiguration record;
    ASSERT_TRUE(DecodeConfiguration(image, record));
    EXPECT_EQ(record.Ssid, "Net  ");
    // A0 is above 0x20 as an unsigned byte, so trimming stops at it. The escape ends there because
    // p is not a hex digit.
    EXPECT_EQ(record.Password, "\xA0pass word");
    EXPECT_EQ(record.Security, 7);
    EXPECT_TRUE(record.Dhcp);
    EXPECT_EQ(record.Ip, (TIpOctets{10, 0, 0, 1}));
    EXPECT_EQ(record.Mask, (TIpOctets{255, 255, 0, 0}));
    EXPECT_EQ(record.Mac, (TMacOctets{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
}

TEST(DecodeConfigurationTest, TrimsLeadingBytesUpToSpaceOnly) {
    struct Row {
        const char* name;
        std::string field;
        std::string text;
    };
    // Leading bytes from 0x00 to 0x20 are dropped up to the first higher one: of 00 01 09 1F 20 41
    // just 41 remains. What follows that byte is kept, spaces included.
    const Row rows[] = {
        {"all spaces", std::string(30, ' '), ""},
        {"all zero bytes", std::string(30, '\0'), ""},
        {"trailing spaces survive", PaddedField("ab  "), "ab  "},
        {"inner spaces survive", PaddedField("a b"), "a b"},
        {"control bytes in front", PaddedField(HexBytes("00 01 09 1F 20 41")), "A"},
        {"0x21 is kept", PaddedField("!x"), "!x"},
        {"0xA0 is kept, compared unsigned", PaddedField(HexBytes("A0 41")), HexBytes("A0 41")},
        {"0xFF is kept", PaddedField(HexBytes("FF")), HexBytes("FF")},
        {"thirty bytes of text", "abcdefghijklmnopqrstuvwxyz0123",
         "abcdefghijklmnopqrstuvwxyz0123"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TZorvanWifiConfiguration record;
        ASSERT_TRUE(DecodeConfiguration(row.field + row.field + kImageTail, record));
        EXPECT_EQ(record.Ssid, row.text);
        EXPECT_EQ(record.Password, row.text);
    }
}

TEST(DecodeConfigurationTest, DhcpIsAnyNonZeroByte) {
    struct Row {
        uint8_t dhcp;
        bool expected;
    };
    const Row rows[] = {{0x00, false}, {0x01, true}, {0x02, true}, {0xFF, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.dhcp));
        std::string image = PaddedField("ssid") + PaddedField("pass") + kImageTail;
        // Offset 61 follows two 30-byte fields and the security byte, so this replaces the 01 that
        // kImageTail puts there.
        image[61] = static_cast<char>(row.dhcp);
        TZorvanWifiConfiguration record;
        ASSERT_TRUE(DecodeConfiguration(image, record));
        EXPECT_EQ(record.Dhcp, row.expected);
        // Encoding a decoded record does not bring back the original byte: 0x02 and 0xFF come out
        // as 01.
        EXPECT_EQ(EncodeConfiguration(record)[61], row.expected ? '\x01' : '\x00');
    }
}

TEST(DecodeConfigurationTest, RejectsWrongSizesAndEmptiesOnlyTheStrings) {
    const std::string image = PaddedField("ssid") + PaddedField("pass") + kImageTail;
    struct Row {
        const char* name;
        std::string image;
    };
    // The sizes one below and one above 76 guard against a check that merely asks for enough
    // bytes.
    const Row rows[] = {
        {"empty", ""},
        {"75 bytes", image.substr(0, 75)},
        {"77 bytes", image + '\0'},
        {"write image", image.substr(0, 70)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts filled, so a decode that wrote part of the image before refusing it would show in
        // the comparison.
        TZorvanWifiConfiguration record = HomeRecord();
        EXPECT_FALSE(DecodeConfiguration(row.image, record));
        TZorvanWifiConfiguration expected = HomeRecord();
        expected.Ssid.clear();
        expected.Password.clear();
        EXPECT_EQ(record, expected);
    }
}

TEST(DecodeConfigurationTest, WriteImagePlusMacDecodesToTheRecord) {
    TZorvanWifiConfiguration record = HomeRecord();
    record.Ssid = "end spaces  ";
    // Begins with A0 since a first byte of 0x20 or less would be trimmed on decoding and the round
    // trip would not match. The 00 inside shows that text does not end at a zero byte.
    record.Password = HexBytes("A0 00 7F");
    record.Security = 0xFF;
    record.Dhcp = false;
    const std::string mac = HexBytes("00 1A 2B 3C 4D 5E");
    TZorvanWifiConfiguration decoded;
    ASSERT_TRUE(DecodeConfiguration(EncodeConfiguration(record) + mac, decoded));
    EXPECT_EQ(decoded, record);
}

TEST(InitializeConfigurationTest, EmptiesOnlyTheStrings) {
    TZorvanWifiConfiguration record = HomeRecord();
    InitializeConfiguration(record);
    TZorvanWifiConfiguration expected = HomeRecord();
    expected.Ssid.clear();
    expected.Password.clear();
    EXPECT_EQ(record, expected);
}

TEST(ReadCharsTest, TakesUpToNBytesAndAlwaysMovesByN) {
    struct Row {
        const char* name;
        size_t cursor;
        size_t n;
        std::string bytes;
        size_t next;
    };
    // Position 0 counts as one of the n but yields no byte: from 0 with n 3 gives "ab" and moves
    // to 3. At the end, from 5 with n 4 gives "ef" and still moves to 9.
    const Row rows[] = {
        {"from the first byte", 1, 3, "abc", 4}, {"from the middle", 3, 2, "cd", 5},
        {"to the last byte", 4, 3, "def", 7},    {"past the end", 5, 4, "ef", 9},
        {"starting after the end", 7, 2, "", 9}, {"starting far after the end", 100, 2, "", 102},
        {"nothing asked", 2, 0, "", 2},          {"position 0 does not exist", 0, 3, "ab", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        size_t cursor = row.cursor;
        EXPECT_EQ(ReadChars("abcdef", cursor, row.n), row.bytes);
        EXPECT_EQ(cursor, row.next);
    }
}

TEST(ReadCharTest, ReadsWithinTheStringOnly) {
    const std::string bytes = HexBytes("00 A0 FF");
    size_t cursor = 1;
    EXPECT_EQ(ReadChar(bytes, cursor), 0x00);
    EXPECT_EQ(ReadChar(bytes, cursor), 0xA0);
    EXPECT_EQ(ReadChar(bytes, cursor), 0xFF);
    EXPECT_EQ(cursor, 4u);
    // Unlike ReadChars, which returns fewer bytes, reading a single byte outside positions 1 to 3
    // raises.
    EXPECT_THROW(ReadChar(bytes, cursor), std::out_of_range);
    cursor = 0;
    EXPECT_THROW(ReadChar(bytes, cursor), std::out_of_range);
}

}  // namespace
