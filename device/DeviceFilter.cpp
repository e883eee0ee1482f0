#include "device/DeviceFilter.h"

#include "hid/JvHidDevice.h"

#include <cstdint>
#include <string_view>

namespace {

constexpr std::string_view kVendorWord = "HELMARK";
constexpr std::string_view kProductWordMaker = "ZORVAN";
constexpr std::string_view kProductWordKind = "WIFI";
constexpr uint32_t kLastSingleByte = 0xFF;
constexpr char kUnmappable = '?';

std::string AsciiUpperCase(std::wstring_view text) {
    std::string result;
    result.reserve(text.size());
    for (const wchar_t c : text)
        if (c >= L'a' && c <= L'z')
            result.push_back(static_cast<char>(c - L'a' + L'A'));
        else if (static_cast<uint32_t>(c) <= kLastSingleByte)
            result.push_back(static_cast<char>(c));
        else
            result.push_back(kUnmappable);
    return result;
}

}  // namespace

bool PassesVendorTest(const std::wstring& vendorName) {
    return AsciiUpperCase(vendorName).find(kVendorWord) != std::string::npos;
}

bool PassesProductTest(const std::wstring& productName) {
    const std::string text = AsciiUpperCase(productName);
    return text.find(kProductWordMaker) != std::string::npos &&
           text.find(kProductWordKind) != std::string::npos;
}

namespace {

std::wstring KnownName(const std::wstring& read, const std::wstring& listed) {
    return read.empty() ? listed : read;
}

}  // namespace

bool CouldBeModule(TJvHidDevice& device) {
    const std::wstring vendor = KnownName(device.VendorName(), device.ListedVendorName());
    const std::wstring product = KnownName(device.ProductName(), device.ListedProductName());
    return (vendor.empty() || PassesVendorTest(vendor)) &&
           (product.empty() || PassesProductTest(product));
}
