/*
 * Checks single-byte code pages in both directions, and the choice of a code page from a POSIX
 * locale name. One test runs through all 256 bytes of each single-byte page; the others compare
 * chosen bytes, texts and locales with fixed expectations. Each test looks its pages up by number
 * and keeps its own outputs, so the tests can run in any order.
 */
#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The known pages include multi-byte ones such as 932, for which SingleByteCodePage returns null;
// those are left out. The order is that of KnownCodePages.
std::vector<unsigned> SingleBytePages() {
    std::vector<unsigned> pages;
    for (const unsigned number : KnownCodePages())
        if (SingleByteCodePage(number) != nullptr)
            pages.push_back(number);
    return pages;
}

// Every byte of every single-byte code page is one character, no two bytes
// the same one, and the character comes back as its byte: a module's name
// survives being shown and saved, whatever bytes it holds.
TEST(CodePageTest, EveryByteIsACharacterThatComesBack) {
    // Without this fixed list the loop below would also pass if pages went missing, or if there
    // were none at all.
    ASSERT_EQ(SingleBytePages(), (std::vector<unsigned>{874, 1250, 1251, 1252, 1253, 1254, 1255,
                                                        1256, 1257, 1258, 28591}));
    for (const unsigned number : SingleBytePages()) {
        SCOPED_TRACE(number);
        const TCodePage& page = *SingleByteCodePage(number);
        EXPECT_TRUE(page.SingleByte());
        std::set<uint32_t> characters;
        std::string all;
        // The counter is an int because a uint8_t would wrap from 0xFF to 0 and the loop would not
        // end.
        for (int byte = 0; byte <= 0xFF; ++byte) {
            const std::string one(1, static_cast<char>(byte));
            all += one;
            const std::optional<uint32_t> character = page.CharacterOf(one);
            // This has to stop the test, since the next line dereferences the optional.
            ASSERT_TRUE(character) << byte;
            // The second member of insert's result is false if an earlier byte already gave this
            // character.
            EXPECT_TRUE(characters.insert(*character).second) << "twice: " << *character;
            std::string back;
            ASSERT_TRUE(page.AppendCharacter(*character, back)) << byte;
            EXPECT_EQ(back, one);
        }
        // The single characters have passed by now; this sends all 256 bytes, the zero byte among
        // them, through the whole-string conversions.
        std::string bytes;
        ASSERT_TRUE(page.FromUtf8(page.ToUtf8(all), bytes));
        EXPECT_EQ(bytes, all);
    }
}

// A few bytes per code page as Windows reads them, undefined ones included.
TEST(CodePageTest, BytesAreTheCharactersWindowsMakesOfThem) {
    struct TRow {
        unsigned codePage;
        uint8_t byte;
        uint32_t character;
    };
    // The same byte differs by page: 0xE8 is U+010D in 1250 and 1257 but U+00E8 in 1252 and 28591.
    const TRow rows[] = {
        {1250, 0xE8, 0x010D},  // č
        {1250, 0x9A, 0x0161},  // š
        {1250, 0x9D, 0x0165},  // ť
        {1250, 0x81, 0x0081},  // undefined: the C1 control of its number
        {1251, 0xC0, 0x0410},  // А
        {1251, 0x98, 0x0098},  // undefined
        {1252, 0x80, 0x20AC},  // €
        {1252, 0x92, 0x2019},  // ’
        {1252, 0x9D, 0x009D},  // undefined
        {1252, 0xE8, 0x00E8},  // è
        {1253, 0xAA, 0xF8F9},  // undefined above 0x9F: private use, as Windows has it
        {1254, 0xF0, 0x011F},  // ğ
        {1255, 0xCA, 0x05BA}, {1255, 0xFF, 0xF896},  {1256, 0xC7, 0x0627},  // ا
        {1257, 0xE8, 0x010D},                                               // č
        {1257, 0xA1, 0xF8FC}, {1258, 0xDE, 0x0303},                         // a combining tilde
        {874, 0xA1, 0x0E01},                                                // ก
        {874, 0xDB, 0xF8C1},  {28591, 0x80, 0x0080}, {28591, 0xE8, 0x00E8},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.codePage) + " byte " + std::to_string(row.byte));
        EXPECT_EQ(SingleByteCodePage(row.codePage)
                      ->CharacterOf(std::string(1, static_cast<char>(row.byte))),
                  row.character);
    }
}

TEST(CodePageTest, FromUtf8SaysWhatCannotBeStored) {
    const TCodePage& western = *SingleByteCodePage(1252);
    std::string bytes;
    // Passing this object makes FromUtf8 go on after the first character it cannot store, so that
    // both are listed.
    TUnstorableText why;
    // č twice and ř: each named once, in order.
    EXPECT_FALSE(western.FromUtf8("\xC4\x8D-\xC5\x99-\xC4\x8D", bytes, &why));
    // The input is well-formed UTF-8, so the call fails without giving a position.
    EXPECT_FALSE(why.NotUtf8At);
    EXPECT_EQ(why.Characters, (std::vector<std::string>{"\xC4\x8D", "\xC5\x99"}));

    // 0xE9 would start a three-byte character, but the text ends there; the position reported is
    // that of this byte, 2, after "ab".
    TUnstorableText notUtf8;
    EXPECT_FALSE(western.FromUtf8("ab\xE9", bytes, &notUtf8));
    EXPECT_EQ(notUtf8.NotUtf8At, 2u);

    EXPECT_TRUE(
        western.FromUtf8("\xE2\x82\xAC"
                         "uro",
                         bytes));
    EXPECT_EQ(bytes, "\x80uro");
    EXPECT_EQ(western.Title(), "code page 1252 (Western European)");
    EXPECT_EQ(SingleByteCodePage(28591)->Title(), "code page 28591 (Latin-1)");
    // Null is the answer for a multi-byte page, even for one that has a name, like 932.
    EXPECT_EQ(SingleByteCodePage(65001), nullptr);
    EXPECT_EQ(SingleByteCodePage(932), nullptr);
}

TEST(CodePageTest, TheLocalesLanguageChoosesAsWindowsDoes) {
    struct TRow {
        const char* locale;
        unsigned codePage;
    };
    // The rows cover each part of a locale name. The modifier moves "sr_RS" from 1251 to 1250, the
    // territory decides between 936 and 950 for "zh", and "CS_cz" shows that the language's case
    // does not count. "C", "POSIX" and the empty name fall back to 1252.
    const TRow rows[] = {
        {"cs_CZ.UTF-8", 1250},
        {"sk_SK", 1250},
        {"pl_PL.utf8", 1250},
        {"hu_HU", 1250},
        {"sl_SI", 1250},
        {"hr_HR", 1250},
        {"ro_RO", 1250},
        {"sr_RS@latin", 1250},
        {"ru_RU.UTF-8", 1251},
        {"uk_UA", 1251},
        {"bg_BG", 1251},
        {"sr_RS", 1251},
        {"en_US.UTF-8", 1252},
        {"de_DE@euro", 1252},
        {"fr_FR", 1252},
        {"C", 1252},
        {"C.UTF-8", 1252},
        {"POSIX", 1252},
        {"", 1252},
        {"el_GR", 1253},
        {"tr_TR", 1254},
        {"az_AZ", 1254},
        {"uz_UZ@cyrillic", 1251},
        {"he_IL", 1255},
        {"ar_EG.UTF-8", 1256},
        {"fa_IR", 1256},
        {"lt_LT", 1257},
        {"lv_LV", 1257},
        {"et_EE", 1257},
        {"vi_VN", 1258},
        {"th_TH", 874},
        {"ja_JP.UTF-8", 932},
        {"zh_CN.UTF-8", 936},
        {"zh_TW.UTF-8", 950},
        {"zh_HK", 950},
        {"ko_KR.EUC-KR", 949},
        {"CS_cz", 1250},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.locale);
        EXPECT_EQ(CodePageOfLocale(row.locale), row.codePage);
    }
}

}  // namespace
