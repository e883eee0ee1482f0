/*
 * Judges a HID device by its manufacturer and product names. CouldBeModule picks the best known
 * text for each name and runs the matching test on it; both tests search an upper-cased code page
 * copy made by AsciiUpperCase.
 */
#include "device/DeviceFilter.h"

#include "hid/JvHidDevice.h"
#include "text/Unicode.h"

#include <cstdint>
#include <string_view>

namespace {

constexpr std::string_view kVendorWord = "HELMARK";
constexpr std::string_view kProductWordMaker = "ZORVAN";
constexpr std::string_view kProductWordKind = "WIFI";
constexpr char kUnmappable = '?';

std::string AsciiUpperCase(const std::wstring& text, const TCodePage& codePage) {
    const std::string utf8 = WideToUtf8(text);
    std::string result;
    result.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        uint32_t codePoint = 0;
        NextCodePoint(utf8, pos, codePoint);
        // The substitute keeps its place in the text, so an unmappable character inside a word
        // still splits it and the search fails.
        if (!codePage.AppendCharacter(codePoint, result))
            result.push_back(kUnmappable);
    }
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return result;
}

}  // namespace

bool PassesVendorTest(const std::wstring& vendorName, const TCodePage& codePage) {
    return AsciiUpperCase(vendorName, codePage).find(kVendorWord) != std::string::npos;
}

// The two words may stand in either order with anything around them, but each must be unbroken:
// "Zorvan Wi-Fi" becomes "ZORVAN WI-FI" and fails.
bool PassesProductTest(const std::wstring& productName, const TCodePage& codePage) {
    const std::string text = AsciiUpperCase(productName, codePage);
    return text.find(kProductWordMaker) != std::string::npos &&
           text.find(kProductWordKind) != std::string::npos;
}

namespace {

std::wstring KnownName(const std::wstring& read, const std::wstring& listed) {
    return read.empty() ? listed : read;
}

}  // namespace

// Empty names are let through here because the tests themselves reject them: an empty text
// contains no word. A device with no known names therefore passes.
bool CouldBeModule(TJvHidDevice& device, const TCodePage& codePage) {
    const std::wstring vendor = KnownName(device.VendorName(), device.ListedVendorName());
    const std::wstring product = KnownName(device.ProductName(), device.ListedProductName());
    return (vendor.empty() || PassesVendorTest(vendor, codePage)) &&
           (product.empty() || PassesProductTest(product, codePage));
}
