/*
 * Checks conversion between UTF-8, wide strings and paths, and how much of a UTF-8 buffer can be
 * used before more bytes arrive. Valid text must survive the round trip, and invalid bytes must
 * turn into U+FFFD.
 */
#include "text/Unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(UnicodeTest, WideTextRoundTripsAndMarksWhatIsNoCharacter) {
    struct TRow {
        const char* name;
        std::string utf8;
        std::wstring wide;
    };
    const std::vector<TRow> rows = {
        {"ASCII", "Lab 1", L"Lab 1"},
        {"Latin-1", "Caf\xC3\xA9", L"Caf\u00E9"},
        {"beyond Latin-1", "\xCE\xA9mega", L"\u03A9mega"},
        {"beyond 16 bits: a surrogate pair on Windows", "\xF0\x9F\x98\x80", L"\U0001F600"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Utf8ToWide(row.utf8), row.wide);
        EXPECT_EQ(WideToUtf8(row.wide), row.utf8);
        EXPECT_EQ(PathFromUtf8(row.utf8),
                  std::filesystem::path(std::u8string(row.utf8.begin(), row.utf8.end())));
    }
    // The literal is split because "\xFFb" would be read as one longer hex escape.
    EXPECT_EQ(Utf8ToWide("a\xFF"
                         "b"),
              L"a\uFFFDb");
    // A character cut off after two bytes gives one mark per byte.
    EXPECT_EQ(Utf8ToWide("\xE2\x82"), L"\uFFFD\uFFFD");
}

TEST(UnicodeTest, WholeLengthHoldsBackOnlyACharacterCutOff) {
    struct TRow {
        const char* name;
        std::string utf8;
        size_t whole;
    };
    // Only a tail that further bytes could complete is held back: "a\xE2\x82" counts 1. Bytes that
    // can never become a character count as whole, so a reader does not wait for them forever.
    const std::vector<TRow> rows = {
        {"empty", "", 0},
        {"ASCII", "abc", 3},
        {"two-byte character whole", "\xC3\xA9", 2},
        {"two-byte character cut", "ab\xC3", 2},
        {"three-byte character cut after two", "a\xE2\x82", 1},
        {"four-byte character cut after three", "\xF0\x9F\x98", 0},
        {"four-byte character whole", "\xF0\x9F\x98\x80", 4},
        {"byte that starts nothing", "a\xFF", 2},
        {"stray continuation bytes", "\x80\x80\x80", 3},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WholeUtf8Length(row.utf8), row.whole);
    }
}
