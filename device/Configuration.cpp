/*
 * Turns a settings record into the bytes written to a module, and the bytes read from one into a
 * record. Both directions walk kConfigurationFields, so the order of its rows is the order of the
 * bytes; the hardware address has no row and is read after the loop. Decoding passes one 1-based
 * cursor through ReadChars and ReadChar, which move it past what they read.
 */
#include "device/Configuration.h"

#include <algorithm>
#include <array>
#include <limits>

#include "device/ConfigurationFields.h"

namespace {

constexpr size_t kFirstPosition = 1;

// Undoes the left padding: "  Home " becomes "Home ", and a text of nothing but spaces becomes
// empty. The cast matters where char is signed, as bytes from 0x80 up would otherwise compare as
// negative and be dropped.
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
    for (const TFieldDescription& field : kConfigurationFields)
        if (field.Kind == TFieldKind::Text)
            FieldValue<std::string>(record, field).clear();
}

std::string EncodeConfiguration(const TZorvanWifiConfiguration& record) {
    constexpr auto kWidth = static_cast<int32_t>(kConfigurationTextSize);
    std::string image;
    image.reserve(kWriteImageSize);
    // The image holds the fields in the table's order.
    for (const TFieldDescription& field : kConfigurationFields) {
        switch (field.Kind) {
            case TFieldKind::Text:
                // The fixed width keeps the later fields at their offsets: "home" gets 26 spaces
                // in front, and an empty text becomes 30 spaces.
                image += PadLeft(FieldValue<std::string>(record, field), kConfigurationTextFill,
                                 kWidth, true);
                break;
            case TFieldKind::Security:
                image += static_cast<char>(FieldValue<uint8_t>(record, field));
                break;
            case TFieldKind::Switch:
                image += static_cast<char>(FieldValue<bool>(record, field) ? kSwitchOnByte
                                                                           : kSwitchOffByte);
                break;
            case TFieldKind::Address:
                AppendOctets(image, FieldValue<TIpOctets>(record, field));
                break;
        }
    }
    return image;
}

bool DecodeConfiguration(const std::string& image, TZorvanWifiConfiguration& record) {
    InitializeConfiguration(record);
    // Checked before the first read: the fields take 30 + 30 + 1 + 1 + 4 + 4 bytes and the
    // hardware address 6, exactly 76, so ReadChar cannot throw below.
    if (image.size() != kReadImageSize)
        return false;
    size_t cursor = kFirstPosition;
    for (const TFieldDescription& field : kConfigurationFields) {
        switch (field.Kind) {
            case TFieldKind::Text:
                FieldValue<std::string>(record, field) =
                    DropLeadingControls(ReadChars(image, cursor, kConfigurationTextSize));
                break;
            case TFieldKind::Security:
                FieldValue<uint8_t>(record, field) = ReadChar(image, cursor);
                break;
            case TFieldKind::Switch:
                FieldValue<bool>(record, field) = ReadChar(image, cursor) != kSwitchOffByte;
                break;
            case TFieldKind::Address:
                ReadOctets(image, cursor, FieldValue<TIpOctets>(record, field));
                break;
        }
    }
    // The rows have moved the cursor from 1 to 71, which is offset 70, where the hardware address
    // begins.
    ReadOctets(image, cursor, record.Mac);
    return true;
}

std::string ReadChars(const std::string& bytes, size_t& cursor, size_t n) {
    constexpr size_t kLastPosition = std::numeric_limits<size_t>::max();
    // Stops at the largest size_t instead of wrapping round, which would move the cursor
    // backwards.
    const size_t end = n > kLastPosition - cursor ? kLastPosition : cursor + n;
    const size_t first = std::max(cursor, kFirstPosition);
    // One past the last position that exists. With 76 bytes, cursor 75 and n 30, stop is 77, so
    // two bytes are returned while the cursor still moves to 105.
    const size_t stop = std::min(end, bytes.size() + kFirstPosition);
    cursor = end;
    if (first >= stop)
        return {};
    return bytes.substr(first - kFirstPosition, stop - first);
}

uint8_t ReadChar(const std::string& bytes, size_t& cursor) {
    // cursor 0 wraps to a huge offset, which at() rejects as well.
    const auto byte = static_cast<uint8_t>(bytes.at(cursor - kFirstPosition));
    // Reached only when at() did not throw, so a failed read leaves the cursor where it was.
    ++cursor;
    return byte;
}
