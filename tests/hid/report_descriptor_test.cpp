/*
 * Feeds hand-written HID report descriptors to the parsers and compares the results with tables of
 * expected values. One parser works out report lengths, the other decides whether an interface is
 * vendor-defined, and both return false for input they cannot read. For each there is a table of
 * readable descriptors and a table of unreadable ones, the latter also checking that the caller's
 * output variables keep their old values. The constants and PaddedTo supply descriptor pieces that
 * the vendor-defined tables join together.
 */
#include "hid/ReportDescriptor.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/HexBytes.h"

namespace {

// The expected lengths count one byte for the report ID in front of the longest report, even when
// the descriptor uses no IDs, so 64-byte reports give 65. A direction without any report gives 0,
// not 1.
struct TDescriptorRow {
    const char* name;
    std::string descriptor;
    uint16_t input;
    uint16_t output;
    bool usesReportIds;
};

TEST(ParseReportDescriptorTest, CountsLikeGetCaps) {
    // With several report IDs the longest report decides each direction, separately. In the
    // keyboard row the inputs are 8, 2 and 16 bytes, giving 16 + 1 = 17, and the outputs 1 and 63,
    // giving 63 + 1 = 64. Items under the same ID are summed first: 4 + 8 = 12 beats the 10 bytes
    // of ID 2, giving 13.
    const TDescriptorRow rows[] = {
        {"vendor-defined, 64-byte reports, no report IDs, a feature report besides",
         HexBytes("06 00 FF 09 01 A1 01 15 00 26 FF 00 75 08 95 40 09 01 81 02"
                  " 95 40 09 01 91 02 95 40 09 01 B1 02 C0"),
         65, 65, false},
        {"keyboard (ID 1: in 8, out 1), consumer (ID 2: in 2), vendor (ID 3: in 16, out 63)",
         HexBytes("05 01 09 06 A1 01 85 01 05 07 19 E0 29 E7 15 00 25 01 75 01 95 08 81 02"
                  " 95 01 75 08 81 01 95 05 75 01 05 08 19 01 29 05 91 02 95 01 75 03 91 01"
                  " 95 06 75 08 15 00 25 65 05 07 19 00 29 65 81 00 C0"
                  " 05 0C 09 01 A1 01 85 02 15 00 26 FF 03 19 00 2A FF 03 75 10 95 01 81 00 C0"
                  " 06 00 FF 09 01 A1 01 85 03 15 00 26 FF 00 75 08 95 10 09 01 81 02"
                  " 95 3F 09 01 91 02 C0"),
         17, 64, true},
        {"boot keyboard",
         HexBytes("05 01 09 06 A1 01 05 07 19 E0 29 E7 15 00 25 01 75 01 95 08 81 02"
                  " 95 01 75 08 81 01 95 05 75 01 05 08 19 01 29 05 91 02 95 01 75 03 91 01"
                  " 95 06 75 08 15 00 25 65 05 07 19 00 29 65 81 00 C0"),
         9, 2, false},
        {"boot mouse: bits rounded up, no output report",
         HexBytes("05 01 09 02 A1 01 09 01 A1 00 05 09 19 01 29 03 15 00 25 01 95 03 75 01"
                  " 81 02 95 01 75 05 81 01 05 01 09 30 09 31 15 81 25 7F 75 08 95 02 81 06"
                  " C0 C0"),
         4, 0, false},
        {"one ID's items in two places add up: ID 1 4 + 8 bytes, ID 2 10 bytes",
         HexBytes("75 08 85 01 95 04 81 02 85 02 95 0A 81 02 85 01 95 08 81 02"), 13, 0, true},
        {"pop brings back report size and count",
         HexBytes("75 08 95 04 A4 75 10 95 0A 81 02 B4 81 02"), 25, 0, false},
        {"pop brings back the report ID",
         HexBytes("75 08 95 10 85 01 A4 85 02 95 01 91 02 B4 91 02 91 02"), 0, 33, true},
        {"long item skipped", HexBytes("FE 02 10 81 91 75 08 95 05 81 02"), 6, 0, false},
        {"four-byte item data", HexBytes("75 08 97 40 00 00 00 91 02"), 0, 65, false},
        {"no main item", HexBytes("05 01 09 06 A1 01 C0"), 0, 0, false},
    };
    for (const TDescriptorRow& row : rows) {
        SCOPED_TRACE(row.name);
        TReportLengths lengths;
        // A row that does not parse ends the whole test here, since its lengths would mean
        // nothing; a wrong length only marks the row as failed and the loop goes on.
        ASSERT_TRUE(ParseReportDescriptor(row.descriptor, lengths));
        EXPECT_EQ(lengths.InputReportByteLength, row.input);
        EXPECT_EQ(lengths.OutputReportByteLength, row.output);
        EXPECT_EQ(lengths.UsesReportIds, row.usesReportIds);
    }
}

TEST(ParseReportDescriptorTest, RejectsWhatItCannotRead) {
    struct TRow {
        const char* name;
        std::string descriptor;
    };
    // The size limit follows from the 16-bit length fields: 65534 bytes plus the ID byte is 65535,
    // the largest value they hold. One row passes the limit with a single item, the other by
    // adding up several, so the check has to cover the running sum too.
    const TRow rows[] = {
        {"empty", ""},
        {"item data cut off", HexBytes("75 08 95")},
        {"four-byte item data cut off", HexBytes("97 40 00 00")},
        {"long item cut off", HexBytes("FE 05 10 00 00")},
        {"long item header cut off", HexBytes("FE 05")},
        {"pop without push", HexBytes("75 08 95 01 B4 81 02")},
        {"report ID 0", HexBytes("85 00 75 08 95 01 81 02")},
        {"report ID above 255", HexBytes("86 00 01 75 08 95 01 81 02")},
        {"report of more than 65534 bytes", HexBytes("75 FF 96 FF FF 81 02")},
        {"report growing past 65534 bytes", HexBytes("75 08 96 FF 7F 81 02 81 02 81 02")},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts from values that no default would give, so the checks below show that a failed
        // parse leaves the caller's lengths alone.
        TReportLengths lengths{7, 8, true};
        EXPECT_FALSE(ParseReportDescriptor(row.descriptor, lengths));
        EXPECT_EQ(lengths.InputReportByteLength, 7);
        EXPECT_EQ(lengths.OutputReportByteLength, 8);
    }
}

TEST(ReportLengthsOfTest, FallsBackTo65WithoutReportIds) {
    // The descriptor names a report ID before it breaks off. The fallback must drop what was read
    // up to then, so UsesReportIds is still expected to be false.
    const TReportLengths lengths = ReportLengthsOf(HexBytes("85 01 75 08 95"));
    EXPECT_EQ(lengths.InputReportByteLength, kUnknownReportByteLength);
    EXPECT_EQ(lengths.OutputReportByteLength, kUnknownReportByteLength);
    EXPECT_FALSE(lengths.UsesReportIds);
    // Pins the number itself, because the checks above compare against the constant and would
    // follow any change to it.
    EXPECT_EQ(kUnknownReportByteLength, 65);
}

// The module's descriptor: vendor page 0xFF00, one application collection.
const std::string kModule =
    HexBytes("06 00 FF 09 01 A1 01 15 00 26 FF 00 75 08 95 40 09 01 81 02 95 40 09 01 91 02 C0");
const std::string kBootKeyboard = HexBytes(
    "05 01 09 06 A1 01 05 07 19 E0 29 E7 15 00 25 01 75 01 95 08 81 02"
    " 95 01 75 08 81 01 95 05 75 01 05 08 19 01 29 05 91 02 95 01 75 03 91 01"
    " 95 06 75 08 15 00 25 65 05 07 19 00 29 65 81 00 C0");
// One input report of 64 bytes, closing the collection the row opened.
const std::string kReportAndEnd = HexBytes("75 08 95 40 81 02 C0");

// Lengthens the module's descriptor with zero bytes to reach an exact size. The size must be at
// least that of kModule, as resize would otherwise cut the descriptor short. The tests use it on
// both sides of the limit: 4096 bytes must be read, 4097 must be refused.
std::string PaddedTo(size_t size) {
    std::string descriptor = kModule;
    descriptor.resize(size, '\0');
    return descriptor;
}

TEST(ParseVendorDefinedInterfaceTest, GrantsOnlyVendorDefinedTopLevelApplications) {
    struct TRow {
        const char* name;
        std::string descriptor;
        bool vendorDefined;
    };
    // Every row here must parse; only the verdict differs. One application that is not
    // vendor-defined is enough to turn the verdict to false for the whole interface, whichever
    // comes first, as the two rows joining kModule and kBootKeyboard show. An empty descriptor is
    // readable here with the verdict false, while ParseReportDescriptor rejects it.
    const TRow rows[] = {
        {"the module", kModule, true},
        {"boot keyboard", kBootKeyboard, false},
        {"boot mouse",
         HexBytes("05 01 09 02 A1 01 09 01 A1 00 05 09 19 01 29 03 15 00 25 01 95 03 75 01"
                  " 81 02 95 01 75 05 81 01 05 01 09 30 09 31 15 81 25 7F 75 08 95 02 81 06"
                  " C0 C0"),
         false},
        {"vendor application, then a keyboard one", kModule + kBootKeyboard, false},
        {"keyboard application, then a vendor one", kBootKeyboard + kModule, false},
        {"vendor collection inside a generic-desktop application",
         HexBytes("05 01 09 06 A1 01 06 00 FF 09 01 A1 01") + kReportAndEnd + HexBytes("C0"),
         false},
        {"vendor page by a 4-byte usage under the generic-desktop page",
         HexBytes("05 01 0B 01 00 00 FF A1 01") + kReportAndEnd, true},
        {"keyboard by a 4-byte usage under a vendor page",
         HexBytes("06 00 FF 0B 06 00 01 00 A1 01") + kReportAndEnd, false},
        {"pop brings back the vendor page",
         HexBytes("06 00 FF A4 05 01 B4 09 01 A1 01") + kReportAndEnd, true},
        {"pop brings back the generic-desktop page",
         HexBytes("05 01 A4 06 00 FF B4 09 06 A1 01") + kReportAndEnd, false},
        {"keyboard usage before a vendor page and usage: Linux keeps the keyboard",
         HexBytes("05 01 09 06 06 00 FF 09 01 A1 01") + kReportAndEnd, false},
        {"keyboard usage range before a vendor usage",
         HexBytes("05 01 19 06 29 06 06 00 FF 09 01 A1 01") + kReportAndEnd, false},
        {"vendor usage, then the generic-desktop page before the collection",
         HexBytes("06 00 FF 09 01 05 01 A1 01") + kReportAndEnd, false},
        {"vendor application holding a logical collection without a usage",
         HexBytes("06 00 FF 09 01 A1 01 A1 02") + kReportAndEnd + HexBytes("C0"), true},
        {"application without a usage", HexBytes("06 00 FF A1 01") + kReportAndEnd, false},
        {"top-level physical collection", HexBytes("06 00 FF 09 01 A1 00") + kReportAndEnd, false},
        {"input item outside any collection",
         kModule + HexBytes("05 07 19 E0 29 E7 75 01 95 08 81 02"), false},
        {"empty", "", false},
        {"4096 bytes", PaddedTo(kMaxReportDescriptorSize), true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts from the opposite of the expected verdict, so a call that returns true without
        // storing a result fails the comparison.
        bool vendorDefined = !row.vendorDefined;
        ASSERT_TRUE(ParseVendorDefinedInterface(row.descriptor, vendorDefined));
        EXPECT_EQ(vendorDefined, row.vendorDefined);
    }
}

TEST(ParseVendorDefinedInterfaceTest, RejectsWhatItCannotRead) {
    struct TRow {
        const char* name;
        std::string descriptor;
    };
    // Several rows put the whole of kModule, which alone is judged vendor-defined, before the
    // broken part. The parser must therefore read to the end before it answers, and an error late
    // in the descriptor must outweigh the good start.
    const TRow rows[] = {
        {"longer than 4096 bytes", PaddedTo(kMaxReportDescriptorSize + 1)},
        {"item data cut off", kModule + HexBytes("06 00")},
        {"long item cut off", kModule + HexBytes("FE 05 10 00 00")},
        {"pop without push", HexBytes("B4") + kModule},
        {"end collection without collection", kModule + HexBytes("C0")},
        {"collection never ended", HexBytes("06 00 FF 09 01 A1 01 75 08 95 40 81 02")},
        {"usage page above 0xFFFF", HexBytes("07 00 FF 01 00 09 01 A1 01") + kReportAndEnd},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Both starting values are needed: with false alone, a parser that stored false on failure
        // would look as if it had left the variable untouched.
        for (const bool before : {false, true}) {
            bool vendorDefined = before;
            EXPECT_FALSE(ParseVendorDefinedInterface(row.descriptor, vendorDefined));
            EXPECT_EQ(vendorDefined, before);
        }
    }
}

}  // namespace
