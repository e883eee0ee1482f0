/*
 * Turns settings into the fixed-size image the module stores, and back. The offsets are chained,
 * each from the field before it, and ReadImage appends in that same order, so a field moved in one
 * place must move in the other. Field pads texts on the way in and Text strips them on the way
 * out, which means a text with leading spaces or control bytes, or one over 30 bytes, does not
 * survive the round trip.
 */
#include "firmware/FirmwareSettings.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace {

constexpr size_t kIpSize = std::tuple_size_v<decltype(TFirmwareSettings::Ip)>;
constexpr size_t kMaskSize = std::tuple_size_v<decltype(TFirmwareSettings::Mask)>;
constexpr size_t kMacSize = std::tuple_size_v<decltype(TFirmwareSettings::Mac)>;

constexpr size_t kSsidOffset = 0;
constexpr size_t kPassPhraseOffset = kSsidOffset + TFirmwareSettings::kTextSize;
constexpr size_t kSecurityOffset = kPassPhraseOffset + TFirmwareSettings::kTextSize;
constexpr size_t kDhcpOffset = kSecurityOffset + 1;
constexpr size_t kIpOffset = kDhcpOffset + 1;
constexpr size_t kMaskOffset = kIpOffset + kIpSize;
constexpr size_t kMacOffset = kMaskOffset + kMaskSize;
// 30 + 30 + 1 + 1 + 4 + 4 is 70; the 6 hardware address bytes make 76.
static_assert(kMacOffset == TFirmwareSettings::kWriteImageSize);
static_assert(kMacOffset + kMacSize == TFirmwareSettings::kReadImageSize);

constexpr char kFill = ' ';
// Padding and control bytes, which a text never starts with.
constexpr uint8_t kLastPaddingByte = 0x20;
constexpr char kDhcpOn = 1;
constexpr char kDhcpOff = 0;

// A 4-byte text gets 26 spaces in front; a 32-byte one loses its first 2 bytes.
std::string Field(const std::string& text) {
    if (text.size() >= TFirmwareSettings::kTextSize)
        return text.substr(text.size() - TFirmwareSettings::kTextSize);
    return std::string(TFirmwareSettings::kTextSize - text.size(), kFill) + text;
}

// Compared unsigned, because where char is signed a byte from 0x80 up would be negative and pass
// for padding. Only the front is stripped; a field of nothing but padding gives an empty text.
std::string Text(std::string_view field) {
    const auto first = std::find_if(field.begin(), field.end(), [](char c) {
        return static_cast<uint8_t>(c) > kLastPaddingByte;
    });
    return std::string(first, field.end());
}

template <size_t N>
void AppendOctets(std::string& image, const std::array<uint8_t, N>& octets) {
    image.append(octets.begin(), octets.end());
}

template <size_t N>
std::array<uint8_t, N> Octets(std::string_view image, size_t offset) {
    std::array<uint8_t, N> octets{};
    std::transform(image.begin() + static_cast<std::ptrdiff_t>(offset),
                   image.begin() + static_cast<std::ptrdiff_t>(offset + N), octets.begin(),
                   [](char c) { return static_cast<uint8_t>(c); });
    return octets;
}

}  // namespace

std::string TFirmwareSettings::ReadImage() const {
    std::string image = Field(Ssid) + Field(PassPhrase);
    image += static_cast<char>(Security);
    image += Dhcp ? kDhcpOn : kDhcpOff;
    AppendOctets(image, Ip);
    AppendOctets(image, Mask);
    AppendOctets(image, Mac);
    return image;
}

TFirmwareSettings TFirmwareSettings::FromReadImage(std::string_view image) {
    // The fixed offsets below are read without further checks, so they rely on this one.
    if (image.size() != kReadImageSize)
        throw std::invalid_argument("a read image is 76 bytes");
    TFirmwareSettings settings;
    settings.Ssid = Text(image.substr(kSsidOffset, kTextSize));
    settings.PassPhrase = Text(image.substr(kPassPhraseOffset, kTextSize));
    settings.Security = static_cast<uint8_t>(image[kSecurityOffset]);
    // A stored 2 reads as on, but ReadImage would write it back as 1.
    settings.Dhcp = image[kDhcpOffset] != kDhcpOff;
    settings.Ip = Octets<kIpSize>(image, kIpOffset);
    settings.Mask = Octets<kMaskSize>(image, kMaskOffset);
    settings.Mac = Octets<kMacSize>(image, kMacOffset);
    return settings;
}
