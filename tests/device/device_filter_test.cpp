/*
 * Runs vendor and product strings through the two name tests under several code pages. The vendor
 * passes when it contains HELMARK, the product when it contains both ZORVAN and WIFI, in either
 * letter case for a to z. Each row states both results, because the two tests are independent.
 * Strings are judged by their bytes in the row's code page, so one text can pass in one page and
 * fail in another.
 */
#include "device/DeviceFilter.h"

#include <gtest/gtest.h>

#include <string>

#include "os/CodePage.h"

namespace {

struct TFilterCase {
    const char* name;
    unsigned codePage;
    std::wstring vendor;
    std::wstring product;
    bool vendorPasses;
    bool productPasses;
};

TEST(DeviceFilterTest, MatchesTheMakersModulesOnly) {
    const TFilterCase cases[] = {
        {"module", 1252, L"HELMARK s.r.o.", L"ZORVAN WiFi Module", true, true},
        {"small letters", 1252, L"helmark", L"zorvan wifi", true, true},
        {"vendor inside a longer word", 1252, L"XHELMARKS", L"ZorvanWIFI", true, true},
        {"hyphenated wi-fi", 1252, L"HELMARK", L"ZORVAN Wi-Fi", true, false},
        {"maker word missing", 1252, L"HELMARK", L"WiFi stick", true, false},
        {"other maker", 1252, L"Logitech", L"USB Keyboard", false, false},
        {"empty strings", 1252, L"", L"", false, false},
        // Only a..z are upper-cased: a dotless or accented letter stays what it is.
        {"non-ASCII letters", 1252, L"HELMARK", L"ZORVAN W\u00edFI", true, false},
        {"no byte in the code page", 1252, L"HEL\u4e00MARK", L"ZORVAN WIFI \u4e00", false, true},
        {"Cyrillic look-alikes", 1251, L"HELM\u0410RK", L"ZORVAN WIFI", false, true},
        {"Czech letters beside the words", 1250, L"HELMARK \u0161", L"\u010cZORVAN WIFI", true,
         true},
        // In 932 the second byte of a character may be an ASCII letter: d
        // after 83, upper-cased, starts HELMARK.
        {"a Japanese character's second byte", 932, L"\u30c9ELMARK", L"ZORVAN WIFI", true, true},
        {"the same character elsewhere", 1252, L"\u30c9ELMARK", L"ZORVAN WIFI", false, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const TCodePage* codePage = FindCodePage(row.codePage);
        // A multi-byte page such as 932 may be absent on the machine; its rows are then skipped,
        // while a missing single-byte page fails the test.
        if (codePage == nullptr) {
            ASSERT_FALSE(SingleByteCodePage(row.codePage)) << "a single-byte page is always there";
            continue;
        }
        EXPECT_EQ(PassesVendorTest(row.vendor, *codePage), row.vendorPasses);
        EXPECT_EQ(PassesProductTest(row.product, *codePage), row.productPasses);
    }
}

}  // namespace
