/*
 * Pins down the text conversions: padding, splitting, hex to bytes, integers, and IP and MAC
 * addresses in both directions. Most tests are tables whose rows run through one loop, with
 * SCOPED_TRACE naming the row that failed. Outputs usually start with a recognisable value, which
 * shows whether a failing call leaves them alone, as the integer and MAC readers do, or overwrites
 * them, as TextToIp does. The printing tests also read their text back, tying each printer to its
 * parser.
 */
#include "text/Conversions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

using TPadFunction = std::string (*)(const std::string&, char, int32_t, bool);

TEST(PadTest, FillsOrCutsToWidth) {
    struct TRow {
        const char* name;
        // Holding the function in the row lets one table cover both directions.
        TPadFunction pad;
        std::string text;
        char fill;
        int32_t width;
        bool cut;
        std::string expected;
    };
    // The fill makes up the difference between width and length: "abc" at width 5 gets two
    // characters. Cutting keeps the side away from the fill, the end for PadLeft and the start for
    // PadRight. A negative width acts like zero: with cut nothing is left, without it the text
    // stays whole. The lowest int32_t is included because its negation does not fit the type. The
    // s suffix keeps zero bytes, at which a plain literal would end.
    const std::vector<TRow> rows = {
        {"left fills in front", PadLeft, "abc", '*', 5, false, "**abc"},
        {"left cut keeps the end", PadLeft, "abcdef", ' ', 4, true, "cdef"},
        {"left without cut keeps all", PadLeft, "abcdef", ' ', 4, false, "abcdef"},
        {"left same length", PadLeft, "abc", '*', 3, true, "abc"},
        {"left empty text", PadLeft, "", '#', 3, false, "###"},
        {"left zero width cut", PadLeft, "abc", '*', 0, true, ""},
        {"left negative width", PadLeft, "abc", '*', -1, false, "abc"},
        {"left lowest width cut", PadLeft, "abc", '*', std::numeric_limits<int32_t>::min(), true,
         ""},
        {"left keeps zero bytes", PadLeft, "\x00\xFF\x00"s, ' ', 2, true, "\xFF\x00"s},
        {"right fills behind with NUL", PadRight, "abc", '\0', 5, false, "abc\x00\x00"s},
        {"right cut keeps the start", PadRight, "abcdef", ' ', 4, true, "abcd"},
        {"right without cut keeps all", PadRight, "abcdef", ' ', 4, false, "abcdef"},
        {"right same length", PadRight, "abc", '*', 3, true, "abc"},
        {"right empty text", PadRight, "", '#', 3, true, "###"},
        {"right zero width", PadRight, "abc", '*', 0, false, "abc"},
        {"right negative width cut", PadRight, "abc", '*', -7, true, ""},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.pad(row.text, row.fill, row.width, row.cut), row.expected);
    }
}

TEST(SplitAtTest, SplitsAtFirstSeparator) {
    struct TRow {
        const char* name;
        std::string text;
        std::string separator;
        // In these rows the result tells whether there was any text to split, not whether the
        // separator was found: "abc" without a dot still gives true, and only the empty text gives
        // false.
        bool result;
        std::string left;
        std::string right;
    };
    const std::vector<TRow> rows = {
        {"first of several", "a.b.c", ".", true, "a", "b.c"},
        {"at the end", "abc.", ".", true, "abc", ""},
        {"at the start", ".abc", ".", true, "", "abc"},
        {"not found", "abc", ".", true, "abc", ""},
        {"empty text", "", ".", false, "", ""},
        {"long separator", "a::b", "::", true, "a", "b"},
        {"empty separator never found", "a.b", "", true, "a.b", ""},
        {"zero byte separator",
         "a\x00"
         "b"s,
         "\x00"s, true, "a", "b"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The old contents must vanish in every row, including the one that returns false. With no
        // separator found, left takes the whole text and right becomes empty.
        std::string left = "stale";
        std::string right = "stale";
        EXPECT_EQ(SplitAt(row.text, left, right, row.separator), row.result);
        EXPECT_EQ(left, row.left);
        EXPECT_EQ(right, row.right);
    }
}

// SplitAt must work out both parts before it overwrites an output that is also its input. This
// lets a caller take a text apart piece by piece: "1.2.3" gives "1" and leaves "2.3" in the same
// variable for the next call.
TEST(SplitAtTest, OutputsMayBeTheInput) {
    std::string rest = "1.2.3";
    std::string part;
    EXPECT_TRUE(SplitAt(rest, part, rest, "."));
    EXPECT_EQ(part, "1");
    EXPECT_EQ(rest, "2.3");

    std::string text = "left|right";
    std::string right;
    EXPECT_TRUE(SplitAt(text, text, right, "|"));
    EXPECT_EQ(text, "left");
    EXPECT_EQ(right, "right");
}

TEST(HexToBytesTest, DecodesPairsAndSeparators) {
    struct TRow {
        const char* name;
        std::string text;
        std::string separator;
        bool result;
        std::string bytes;
    };
    // A separator has to stand between pairs and nowhere else, so "0a-FF-" fails; an empty
    // separator means that the pairs follow each other directly. The bad digits are neighbours of
    // the valid ranges in ASCII: ':' follows '9', '@' precedes 'A', 'G' follows 'F' and '`'
    // precedes 'a'. They catch range checks that are off by one.
    const std::vector<TRow> rows = {
        {"two pairs", "0a-FF", "-", true, "\x0A\xFF"},
        {"single pair", "AB", "-", true, "\xAB"},
        {"empty text", "", "-", true, ""},
        {"zero bytes kept", "00-ff-00", "-", true, "\x00\xFF\x00"s},
        {"long separator", "12::34::56", "::", true, "\x12\x34\x56"},
        {"trailing separator", "0a-FF-", "-", false, ""},
        {"missing separator", "0aFF", "-", false, ""},
        {"wrong separator", "0a:FF", "-", false, ""},
        {"bad digit", "0G-FF", "-", false, ""},
        {"bad digit in last pair", "0a-F@", "-", false, ""},
        {"partly wrong long separator", "12:-34", "::", false, ""},
        {"plain pairs", "0aFF", "", true, "\x0A\xFF"},
        {"plain empty", "", "", true, ""},
        {"plain odd length", "0aF", "", false, ""},
        {"plain colon between 9 and A", "0:FF", "", false, ""},
        {"plain backquote between F and a", "0`", "", false, ""},
        {"plain G", "G0", "", false, ""},
        {"plain space", " 0", "", false, ""},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::string bytes = "stale";
        ASSERT_EQ(HexToBytes(row.text, bytes, row.separator), row.result);
        // After a failure the contents of bytes are left open, so only the result is checked then.
        if (row.result) {
            EXPECT_EQ(bytes, row.bytes);
        }
    }
}

TEST(StrToInt32Test, ReadsIntegerSyntax) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct TRow {
        const char* name;
        std::string text;
        bool result;
        int32_t value;
    };
    // Decimal numbers are checked against the signed range, while hex digits give the 32-bit
    // pattern: $FFFFFFFF is -1, and with a minus sign it becomes 1. Negating $80000000 gives the
    // same pattern again, hence the smallest value. Leading zeros do not count towards the eight
    // hex digits, so $0FFFFFFFF passes and $100000000 does not. 4294967296 is 2^32, which a 32-bit
    // sum without an overflow check would take for 0.
    const std::vector<TRow> rows = {
        {"largest", "2147483647", true, kMax},
        {"largest with zeros", "0002147483647", true, kMax},
        {"one past largest", "2147483648", false, 0},
        {"plus one past largest", "+2147483648", false, 0},
        {"smallest", "-2147483648", true, kMin},
        {"one past smallest", "-2147483649", false, 0},
        {"would wrap to zero", "4294967296", false, 0},
        {"all bits", "$FFFFFFFF", true, -1},
        {"sign bit", "0x80000000", true, kMin},
        {"negated sign bit", "-$80000000", true, kMin},
        {"negated all bits", "-$FFFFFFFF", true, 1},
        {"nine digits with leading zero", "$0FFFFFFFF", true, -1},
        {"many leading zeros", "x0000000000007f", true, 127},
        {"only zeros", "0X0000000000", true, 0},
        {"nine significant digits", "$100000000", false, 0},
        {"spaces and sign", "   -42", true, -42},
        {"tab not skipped", "\t7", false, 0},
        {"trailing tab", "7\t", false, 0},
        {"two signs", "+-5", false, 0},
        {"sign after prefix", "$-5", false, 0},
        {"space after prefix", "0x 1", false, 0},
        {"bad hex digit", "0x1g", false, 0},
        {"decimal hex digit", "12a", false, 0},
        {"zero then prefix", "00x1F", false, 0},
        {"zero byte inside",
         "1\x00"
         "2"s,
         false, 0},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        // No row expects 12345, so finding it afterwards shows that a failed call did not write.
        int32_t value = 12345;
        EXPECT_EQ(StrToInt32(row.text, value), row.result);
        EXPECT_EQ(value, row.result ? row.value : 12345);
    }
}

TEST(StrToByteTest, AcceptsOnlyOctetRange) {
    // No row expects this value, so a write by a failing call would show.
    constexpr uint8_t kUntouched = 0x5A;
    struct TRow {
        const char* name;
        std::string text;
        bool result;
        uint8_t value;
    };
    // The range applies to the finished number, not to its spelling. -$FFFFFF01 is accepted: the
    // pattern is -255, and the minus sign makes it 255. 4294967551 is 2^32 + 255 and must not pass
    // as 255 through wrapping. Spaces are allowed in front only, and a sign or prefix without
    // digits is no number.
    const std::vector<TRow> rows = {
        {"zero", "0", true, 0},
        {"largest", "255", true, 255},
        {"leading space", " 7", true, 7},
        {"plus sign", "+12", true, 12},
        {"minus zero", "-0", true, 0},
        {"leading zeros", "007", true, 7},
        {"dollar prefix", "$FF", true, 255},
        {"0x prefix lower digits", "0x1f", true, 31},
        {"X prefix", "X0A", true, 10},
        {"negated negative", "-$FFFFFF01", true, 255},
        {"one past largest", "256", false, 0},
        {"negative", "-1", false, 0},
        {"trailing space", "7 ", false, 0},
        {"empty", "", false, 0},
        {"spaces only", "   ", false, 0},
        {"sign only", "+", false, 0},
        {"dollar only", "$", false, 0},
        {"0x only", "0x", false, 0},
        {"exponent", "1e2", false, 0},
        {"space after sign", "- 5", false, 0},
        {"hex one past largest", "0x100", false, 0},
        {"all bits", "$FFFFFFFF", false, 0},
        {"would wrap to 255", "4294967551", false, 0},
        {"smallest", "-2147483648", false, 0},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        uint8_t value = kUntouched;
        EXPECT_EQ(StrToByte(row.text, value), row.result);
        EXPECT_EQ(value, row.result ? row.value : kUntouched);
    }
}

TEST(TextToIpTest, ParsesOrZeroes) {
    struct TRow {
        const char* name;
        std::string text;
        bool result;
        TIpOctets octets;
    };
    // Each number may have spaces before it and a hex prefix of its own, but a space before the
    // dot fails. For failing rows {} stands for four zeros.
    const std::vector<TRow> rows = {
        {"plain", "192.168.1.10", true, {192, 168, 1, 10}},
        {"spaces before each number", " 10. 0.0.1", true, {10, 0, 0, 1}},
        {"hex numbers", "$C0.$A8.0x01.0X0a", true, {192, 168, 1, 10}},
        {"all zero", "0.0.0.0", true, {0, 0, 0, 0}},
        {"space before dot", "10 .0.0.1", false, {}},
        {"three numbers", "1.2.3", false, {}},
        {"five numbers", "1.2.3.4.5", false, {}},
        {"empty number", "1..3.4", false, {}},
        {"trailing dot", "1.2.3.", false, {}},
        {"number too large", "256.1.1.1", false, {}},
        {"last number too large", "1.1.1.256", false, {}},
        {"empty", "", false, {}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        TIpOctets octets = {9, 9, 9, 9};
        EXPECT_EQ(TextToIp(octets, row.text), row.result);
        EXPECT_EQ(octets, row.octets);
    }
}

TEST(IpToTextTest, PrintsDottedDecimalThatReadsBack) {
    struct TRow {
        TIpOctets octets;
        std::string text;
    };
    const std::vector<TRow> rows = {
        {{10, 0, 0, 1}, "10.0.0.1"},
        {{0, 0, 0, 0}, "0.0.0.0"},
        {{192, 168, 1, 10}, "192.168.1.10"},
        {{255, 255, 255, 0}, "255.255.255.0"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(IpToText(row.octets), row.text);
        // Reading the text back has to give the same octets, which ties IpToText to what TextToIp
        // accepts.
        TIpOctets parsed = {};
        EXPECT_TRUE(TextToIp(parsed, row.text));
        EXPECT_EQ(parsed, row.octets);
    }
}

TEST(TextToMacTest, AcceptsExactlySixOctets) {
    // This differs from kParsed in all six positions, so even one octet written before a failure
    // is noticed.
    const TMacOctets kBefore = {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02};
    const TMacOctets kParsed = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    struct TRow {
        const char* name;
        std::string text;
        std::string separator;
        bool result;
    };
    // The accepted rows spell the same address, hence the single kParsed. Five and seven octets
    // are valid hex, so it is the count that must reject them.
    const std::vector<TRow> rows = {
        {"mixed case", "00-1a-2B-3c-4D-5e", "-", true},
        {"no separator", "001A2B3C4D5E", "", true},
        {"colons", "00:1A:2B:3C:4D:5E", ":", true},
        {"five octets", "00-1A-2B-3C-4D", "-", false},
        {"seven octets", "00-1A-2B-3C-4D-5E-6F", "-", false},
        {"wrong separator", "00:1A:2B:3C:4D:5E", "-", false},
        {"missing separator", "001A2B3C4D5E", "-", false},
        {"trailing space", "00-1A-2B-3C-4D-5E ", "-", false},
        {"empty", "", "-", false},
        {"bad last digit", "00-1A-2B-3C-4D-5G", "-", false},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        TMacOctets octets = kBefore;
        EXPECT_EQ(TextToMac(octets, row.text, row.separator), row.result);
        EXPECT_EQ(octets, row.result ? kParsed : kBefore);
    }
}

TEST(MacToTextTest, PrintsUpperCasePairsThatReadBack) {
    struct TRow {
        TMacOctets octets;
        std::string separator;
        std::string text;
    };
    // Each octet takes two digits, so 0x09 prints as "09"; without a separator the text could not
    // be divided again otherwise.
    const std::vector<TRow> rows = {
        {{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, "-", "00-1A-2B-3C-4D-5E"},
        {{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, "", "001A2B3C4D5E"},
        {{0xFF, 0xAB, 0xCD, 0xEF, 0x09, 0x90}, "::", "FF::AB::CD::EF::09::90"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(MacToText(row.octets, row.separator), row.text);
        TMacOctets parsed = {};
        // Parsing needs the separator that was used for printing, here also one of two characters.
        EXPECT_TRUE(TextToMac(parsed, row.text, row.separator));
        EXPECT_EQ(parsed, row.octets);
    }
}

}  // namespace
