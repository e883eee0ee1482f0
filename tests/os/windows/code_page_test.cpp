#include "os/CodePage.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Our tables against Windows' own conversion, for every byte of every
// single-byte code page: what MultiByteToWideChar makes of the byte, and
// what WideCharToMultiByte, without best fit, makes of that again.
TEST(WindowsCodePageTest, TheTablesAreWindowsOwnConversion) {
    for (const unsigned number : KnownCodePages()) {
        const TCodePage* page = SingleByteCodePage(number);
        if (page == nullptr)
            continue;
        SCOPED_TRACE(number);
        ASSERT_TRUE(IsValidCodePage(number));
        for (int value = 0; value <= 0xFF; ++value) {
            const char byte = static_cast<char>(value);
            wchar_t wide = 0;
            ASSERT_EQ(MultiByteToWideChar(number, 0, &byte, 1, &wide, 1), 1) << value;
            EXPECT_EQ(page->CharacterOf(std::string(1, byte)), static_cast<uint32_t>(wide))
                << "byte " << value;
            char back = 0;
            BOOL usedDefault = FALSE;
            EXPECT_EQ(WideCharToMultiByte(number, WC_NO_BEST_FIT_CHARS, &wide, 1, &back, 1, nullptr,
                                          &usedDefault),
                      1)
                << value;
            EXPECT_FALSE(usedDefault) << value;
            EXPECT_EQ(back, byte) << value;
        }
    }
}

// Run by ctest under a Czech locale: the system locale's ANSI code page,
// whatever GetACP says under the program's UTF-8 manifest.
TEST(WindowsCodePageTest, TheSystemLocaleChooses) {
    const char* expected = std::getenv("ZORVAN_EXPECTED_CODE_PAGE");
    if (expected == nullptr)
        GTEST_SKIP() << "run by ctest under a Czech locale";
    const TCodePageChoice choice = SystemCodePage();
    EXPECT_EQ(std::to_string(choice.CodePage->Number()), expected) << choice.Reason;
    EXPECT_EQ(choice.Reason.rfind("the system locale ", 0), 0u) << choice.Reason;
}

TEST(WindowsCodePageTest, DoubleBytePagesComeFromTheSystem) {
    for (const unsigned number : {932u, 936u, 949u, 950u}) {
        SCOPED_TRACE(number);
        const TCodePage* page = FindCodePage(number);
        ASSERT_NE(page, nullptr);
        // 日 is in all four.
        std::string bytes;
        ASSERT_TRUE(page->FromUtf8("\xE6\x97\xA5", bytes));
        EXPECT_EQ(bytes.size(), 2u);
        EXPECT_EQ(page->ToUtf8(bytes), "\xE6\x97\xA5");
        // Best fit would make Ā an A: refused instead.
        EXPECT_FALSE(page->FromUtf8("\xC4\x80", bytes));
    }
}

}  // namespace
