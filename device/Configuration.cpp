#include "device/Configuration.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr size_t kFirstPosition = 1;

std::string DropLeadingControls(const std::string& text) {
    const auto kept = std::find_if(text.begin(), text.end(), [](char byte) {
        return static_cast<uint8_t>(byte) > kMaxTrimmedByte;
    });
    return std::string(kept, text.end());
}

template <size_t N>
void ReadOctets(const std::string& bytes, size_t& cursor, std::array<uint8_t, N>& octets) {
    for (uint8_t& octet : octets)
        octet = ReadChar(bytes, cursor);
}

void AppendOctets(std::string& image, const auto& octets) {
    for (const uint8_t octet : octets)
        image += static_cast<char>(octet);
}

}  // namespace

void InitializeConfiguration(TZorvanWifiConfiguration& record) {
    record.Ssid.clear();
    record.Password.clear();
}

std::string EncodeConfiguration(const TZorvanWifiConfiguration& record) {
    constexpr auto kWidth = static_cast<int32_t>(kConfigurationTextSize);
    std::string image;
    image.reserve(kWriteImageSize);
    image += PadLeft(record.Ssid, kConfigurationTextFill, kWidth, true);
    image += PadLeft(record.Password, kConfigurationTextFill, kWidth, true);
    image += static_cast<char>(record.Security);
    image += static_cast<char>(record.Dhcp ? kDhcpOn : kDhcpOff);
    AppendOctets(image, record.Ip);
    AppendOctets(image, record.Mask);
    return image;
}

bool DecodeConfiguration(const std::string& image, TZorvanWifiConfiguration& record) {
    InitializeConfiguration(record);
    if (image.size() != kReadImageSize)
        return false;
    size_t cursor = kFirstPosition;
    record.Ssid = DropLeadingControls(ReadChars(image, cursor, kConfigurationTextSize));
    record.Password = DropLeadingControls(ReadChars(image, cursor, kConfigurationTextSize));
    record.Security = ReadChar(image, cursor);
    record.Dhcp = ReadChar(image, cursor) != kDhcpOff;
    ReadOctets(image, cursor, record.Ip);
    ReadOctets(image, cursor, record.Mask);
    ReadOctets(image, cursor, record.Mac);
    return true;
}

std::string ReadChars(const std::string& bytes, size_t& cursor, size_t n) {
    constexpr size_t kLastPosition = std::numeric_limits<size_t>::max();
    const size_t end = n > kLastPosition - cursor ? kLastPosition : cursor + n;
    const size_t first = std::max(cursor, kFirstPosition);
    const size_t stop = std::min(end, bytes.size() + kFirstPosition);
    cursor = end;
    if (first >= stop)
        return {};
    return bytes.substr(first - kFirstPosition, stop - first);
}

uint8_t ReadChar(const std::string& bytes, size_t& cursor) {
    // cursor 0 wraps to a huge offset, which at() rejects as well.
    const auto byte = static_cast<uint8_t>(bytes.at(cursor - kFirstPosition));
    ++cursor;
    return byte;
}
