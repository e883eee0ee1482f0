#include "os/CodePage.h"

#include <gtest/gtest.h>

#include <string>

#include "device/ValueRules.h"

namespace {

TEST(FindCodePageTest, SingleBytePagesAreAlwaysThereAndOthersNever) {
    for (const unsigned number : {874u, 1250u, 1252u, 1258u, 28591u})
        EXPECT_EQ(FindCodePage(number), SingleByteCodePage(number)) << number;
    for (const unsigned number : {0u, 437u, 65001u, 1200u})
        EXPECT_EQ(FindCodePage(number), nullptr) << number;
}

// Where the system converts Japanese: text counted in bytes, and bytes that
// start no character shown so that they can never be saved as others.
TEST(FindCodePageTest, ADoubleBytePageConvertsExactlyOrNotAtAll) {
    const TCodePage* japanese = FindCodePage(932);
    if (japanese == nullptr)
        GTEST_SKIP() << "this system converts no code page 932";
    EXPECT_FALSE(japanese->SingleByte());
    EXPECT_EQ(japanese->Title(), "code page 932 (Japanese)");
    // 日本 and a half-width katakana ｱ.
    const std::string text = "\xE6\x97\xA5\xE6\x9C\xAC-\xEF\xBD\xB1";
    std::string bytes;
    ASSERT_TRUE(japanese->FromUtf8(text, bytes));
    EXPECT_EQ(bytes, "\x93\xFA\x96\x7B-\xB1");
    EXPECT_EQ(japanese->ToUtf8(bytes), text);

    // A lead byte at the end, and one before a byte that cannot follow it.
    EXPECT_EQ(japanese->ToUtf8("a\x93"), "a\xEF\xBF\xBD");
    EXPECT_EQ(japanese->ToUtf8("\x93\x0A"), "\xEF\xBF\xBD\n");
    EXPECT_FALSE(japanese->FromUtf8(japanese->ToUtf8("a\x93"), bytes));

    // Ā has no bytes there; 16 of these characters take 32 of the 30 bytes.
    std::string unstorable;
    EXPECT_FALSE(japanese->FromUtf8("\xC4\x80", unstorable));
    std::string sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen += "\xE6\x97\xA5";
    std::string stored;
    EXPECT_EQ(UnstorableTextProblem(TConfigurationField::Ssid, sixteen, *japanese, stored),
              "SSID: at most 30 bytes in code page 932 (Japanese), 32 given");
}

}  // namespace
