#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>

#include "text/Conversions.h"

// The Wi-Fi settings of one module and their two byte images.
//
// Read image (76 bytes), as a module returns it:
//   0..29   Ssid, right-aligned, padded on the left with spaces
//   30..59  Password, the same way
//   60      Security
//   61      Dhcp, 0 false, anything else true
//   62..65  Ip
//   66..69  Mask
//   70..75  Mac
// Write image (70 bytes): offsets 0..69 of the read image, Dhcp as 1 or 0.
// The hardware address is never written.

constexpr size_t kConfigurationTextSize = 30;
constexpr size_t kSsidOffset = 0;
constexpr size_t kPasswordOffset = kSsidOffset + kConfigurationTextSize;
constexpr size_t kSecurityOffset = kPasswordOffset + kConfigurationTextSize;
constexpr size_t kDhcpOffset = kSecurityOffset + 1;
constexpr size_t kIpOffset = kDhcpOffset + 1;
constexpr size_t kMaskOffset = kIpOffset + std::tuple_size_v<TIpOctets>;
constexpr size_t kMacOffset = kMaskOffset + std::tuple_size_v<TIpOctets>;
constexpr size_t kWriteImageSize = kMacOffset;
constexpr size_t kReadImageSize = kMacOffset + std::tuple_size_v<TMacOctets>;

constexpr char kConfigurationTextFill = ' ';
// Leading bytes up to this value are dropped from a decoded name or pass phrase.
constexpr uint8_t kMaxTrimmedByte = 0x20;
// A switch's byte in the write image.
constexpr uint8_t kSwitchOffByte = 0;
constexpr uint8_t kSwitchOnByte = 1;

struct TZorvanWifiConfiguration {
    std::string Ssid;
    std::string Password;
    uint8_t Security = 0;
    bool Dhcp = false;
    TIpOctets Ip{};
    TIpOctets Mask{};
    TMacOctets Mac{};

    bool operator==(const TZorvanWifiConfiguration&) const = default;
};

// Empties the two strings; every other field keeps its value.
void InitializeConfiguration(TZorvanWifiConfiguration& record);

// The 70-byte write image. A name or pass phrase longer than 30 bytes is sent
// as its last 30 bytes.
std::string EncodeConfiguration(const TZorvanWifiConfiguration& record);

// Fills record from a read image and returns true; returns false, leaving all
// but the two emptied strings untouched, unless image is exactly 76 bytes.
// Leading bytes 0x00..0x20 of the name and the pass phrase are dropped,
// trailing ones kept.
bool DecodeConfiguration(const std::string& image, TZorvanWifiConfiguration& record);

// The bytes at the 1-based positions cursor .. cursor + n - 1 that exist in
// bytes (fewer than n when bytes ends sooner); cursor moves on by n regardless.
std::string ReadChars(const std::string& bytes, size_t& cursor, size_t n);

// The byte at the 1-based position cursor, which then moves on by one. Throws
// std::out_of_range when cursor is not within bytes.
uint8_t ReadChar(const std::string& bytes, size_t& cursor);
