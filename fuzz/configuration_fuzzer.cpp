// Feeds arbitrary images to DecodeConfiguration: a rejected image leaves the
// two strings empty, and an accepted one survives encoding and decoding again
// (write image plus the original hardware address) field for field.
#include <cstddef>
#include <cstdint>
#include <string>

#include "device/Configuration.h"

namespace {

void Require(bool property) {
    if (!property)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string image(reinterpret_cast<const char*>(data), size);
    TZorvanWifiConfiguration record;
    record.Ssid = "stale name";
    record.Password = "stale pass phrase";
    if (!DecodeConfiguration(image, record)) {
        Require(image.size() != kReadImageSize);
        Require(record.Ssid.empty() && record.Password.empty());
        return 0;
    }
    Require(image.size() == kReadImageSize);
    Require(record.Ssid.size() <= kConfigurationTextSize);
    Require(record.Password.size() <= kConfigurationTextSize);

    const std::string encoded = EncodeConfiguration(record);
    Require(encoded.size() == kWriteImageSize);
    Require(encoded.compare(kSecurityOffset, 1, image, kSecurityOffset, 1) == 0);
    Require(static_cast<uint8_t>(encoded[kDhcpOffset]) ==
            (image[kDhcpOffset] != 0 ? kSwitchOnByte : kSwitchOffByte));
    Require(encoded.compare(kIpOffset, kWriteImageSize - kIpOffset, image, kIpOffset,
                            kWriteImageSize - kIpOffset) == 0);

    TZorvanWifiConfiguration again;
    Require(DecodeConfiguration(encoded + image.substr(kWriteImageSize), again));
    Require(again == record);
    return 0;
}
