#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One frame as the module reads and writes it, the envelope of every request
// and reply. The module's own copy of the layout, written apart from the
// program's codec, so that a slip on either side shows when the two talk:
//
//   "*" "a" <Length: 2 bytes, high byte first, n + 5> <Address> <Tag> <Code>
//   <Data: n bytes> <Checksum: 0xFF minus the 8-bit sum of every byte before it> <CR>
struct TFirmwareFrame {
    static constexpr uint8_t kPrefix = 0x2A;
    static constexpr uint8_t kFormatId = 0x61;
    static constexpr uint8_t kTerminator = 0x0D;
    // Prefix, format id and Length: the bytes Length does not count.
    static constexpr size_t kHeadSize = 4;
    // Address, tag, code, checksum and terminator: what Length counts besides the data.
    static constexpr size_t kLengthOverhead = 5;
    static constexpr size_t kMaxDataSize = 0xFFFF - kLengthOverhead;

    uint8_t Address = 0;
    uint8_t Tag = 0;
    uint8_t Code = 0;
    std::string Data;

    // The frame's bytes. Throws std::length_error for data beyond kMaxDataSize.
    std::string Bytes() const;

    bool operator==(const TFirmwareFrame&) const = default;
};

// 0xFF minus the 8-bit sum of bytes.
uint8_t FirmwareChecksum(std::string_view bytes);

// The 8-byte frame whose Length (4) ends it before a code byte: valid by
// size, checksum and terminator, yet it carries nothing.
std::string CodelessFrameBytes(uint8_t address, uint8_t tag);

enum class TFrameSearch {
    None,      // no complete valid frame
    Frame,     // the first one, decoded
    Codeless,  // the first one is a codeless frame
};

// The first valid frame in received, counted by where it starts. Every "*a"
// starts a candidate of Length + 4 bytes; one cut short by the end of
// received, shorter than 8 bytes, or with a wrong checksum or terminator is
// stepped over, and the search goes on one byte after its "*a". A "*a" whose
// Length has not fully arrived ends the search. frame is filled only for Frame.
TFrameSearch FindFirmwareFrame(std::string_view received, TFirmwareFrame& frame);
