#include "device/DeviceFilter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TFilterCase {
    const char* name;
    std::wstring vendor;
    std::wstring product;
    bool vendorPasses;
    bool productPasses;
};

TEST(DeviceFilterTest, MatchesTheMakersModulesOnly) {
    const TFilterCase cases[] = {
        {"module", L"HELMARK s.r.o.", L"ZORVAN WiFi Module", true, true},
        {"small letters", L"helmark", L"zorvan wifi", true, true},
        {"vendor inside a longer word", L"XHELMARKS", L"ZorvanWIFI", true, true},
        {"hyphenated wi-fi", L"HELMARK", L"ZORVAN Wi-Fi", true, false},
        {"maker word missing", L"HELMARK", L"WiFi stick", true, false},
        {"other maker", L"Logitech", L"USB Keyboard", false, false},
        {"empty strings", L"", L"", false, false},
        // Only a..z are upper-cased: a dotless or accented letter stays what it is.
        {"non-ASCII letters", L"HELMARK", L"ZORVAN W\u00edFI", true, false},
        {"beyond Latin-1", L"HEL\u4e00MARK", L"ZORVAN WIFI \u4e00", false, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PassesVendorTest(row.vendor), row.vendorPasses);
        EXPECT_EQ(PassesProductTest(row.product), row.productPasses);
    }
}

}  // namespace
