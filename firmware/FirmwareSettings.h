#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The Wi-Fi settings a module keeps, and their 76-byte read image, the form
// in which the module stores them and sends them on a load:
//
//   0   30  network name, right-aligned: spaces in front, or its last 30 bytes
//   30  30  pass phrase, the same way
//   60  1   security mode
//   61  1   DHCP: 1 on, 0 off (any value but 0 reads as on)
//   62  4   IPv4 address
//   66  4   net mask
//   70  6   hardware address
//
// A save carries the first 70 bytes: everything but the hardware address.
struct TFirmwareSettings {
    static constexpr size_t kTextSize = 30;
    static constexpr size_t kWriteImageSize = 70;
    static constexpr size_t kReadImageSize = 76;

    std::string Ssid;
    std::string PassPhrase;
    uint8_t Security = 0;
    bool Dhcp = false;
    std::array<uint8_t, 4> Ip{};
    std::array<uint8_t, 4> Mask{};
    std::array<uint8_t, 6> Mac{};

    std::string ReadImage() const;
    // The settings a read image holds, each text without the bytes 0x00 to
    // 0x20 in front of it. Throws std::invalid_argument for an image that is
    // not 76 bytes.
    static TFirmwareSettings FromReadImage(std::string_view image);

    bool operator==(const TFirmwareSettings&) const = default;
};
