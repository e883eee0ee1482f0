#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Frames of format 97 of the Velkor packet family, the envelope of every
// request to a module and every reply from it:
//
//   offset 0      Prefix      "*"
//   offset 1      FormatId    "a" (97)
//   offset 2..3   Length      big-endian, bytes from offset 4 to the end: n + 5
//   offset 4      Address
//   offset 5      Tag
//   offset 6      Code        request: operation code; reply: acknowledgement
//   offset 7      Data        n bytes, any values
//   offset 7 + n  Checksum    FrameChecksum of offsets 0 .. 6 + n
//   offset 8 + n  Terminator  carriage return
//
// All functions work on byte strings only and keep no state.

constexpr uint8_t kFramePrefix = 0x2A;
constexpr uint8_t kFrameFormatId = 0x61;
constexpr uint8_t kFrameTerminator = 0x0D;
constexpr uint8_t kChecksumBase = 0xFF;

// Prefix, format id and the two length bytes: the part Length does not count.
constexpr size_t kFrameHeaderSize = 4;
// Address, tag, code, checksum and terminator: what Length counts besides the data.
constexpr size_t kFrameLengthOverhead = 5;
// Checksum and terminator: the part the checksum does not cover.
constexpr size_t kFrameTrailerSize = 2;
// ValidateFrame accepts frames from this size on, one byte short of holding a code byte.
constexpr size_t kFrameMinValidSize = 8;
// The smallest frame ParseFrame can decode.
constexpr size_t kFrameMinParseSize = kFrameHeaderSize + kFrameLengthOverhead;

constexpr size_t kFramePrefixOffset = 0;
constexpr size_t kFrameFormatIdOffset = 1;
constexpr size_t kFrameLengthOffset = 2;
constexpr size_t kFrameAddressOffset = 4;
constexpr size_t kFrameTagOffset = 5;
constexpr size_t kFrameCodeOffset = 6;
constexpr size_t kFrameDataOffset = 7;

// Results of ValidateFrame: 0, or the number of the first test that failed.
constexpr int kFrameValid = 0;
constexpr int kFrameTooShort = 1;
constexpr int kFrameBadPrefix = 2;
constexpr int kFrameBadFormatId = 3;
constexpr int kFrameBadLength = 4;
constexpr int kFrameBadChecksum = 5;
constexpr int kFrameBadTerminator = 6;

// The message of the Exception ParseFrame raises.
constexpr char kIncorrectPacketMessage[] = "Incorrect PACKET (Velkor format 97)!";

// A decoded frame. Data is owned; the record is meaningful only once ParseFrame filled it.
struct TVelkorFormat97 {
    uint8_t Prefix = 0;
    uint8_t FormatId = 0;
    uint16_t Length = 0;
    uint8_t Address = 0;
    uint8_t Tag = 0;
    uint8_t Code = 0;
    std::string Data;
    uint8_t Checksum = 0;
    uint8_t Terminator = 0;
};

// 0xFF minus the 8-bit sum of every byte given (the complement of that sum):
// 0xFF for no bytes.
uint8_t FrameChecksum(std::string_view bytes);

// The complete frame carrying code and data from address/tag. Throws
// std::length_error for data beyond 65530 bytes, the most a 16-bit Length can
// describe.
std::string BuildFrame(uint8_t address, uint8_t tag, uint8_t code, const std::string& data);

// kFrameValid, or the first failed test in this order: kFrameTooShort (under
// 8 bytes), kFrameBadPrefix, kFrameBadFormatId, kFrameBadLength (size is not
// Length + 4), kFrameBadChecksum (next-to-last byte), kFrameBadTerminator.
// An 8-byte frame with Length 4 is valid although it holds no code byte.
int ValidateFrame(std::string_view candidate);

// Splits a frame that ValidateFrame accepted; checksum and terminator are
// taken as they are, not tested again. Throws Exception(kIncorrectPacketMessage)
// when the frame cannot hold a code byte or Length does not fit the bytes given.
TVelkorFormat97 ParseFrame(std::string_view frame);

// The offset of the first valid frame in received, counted by its starting
// offset, as FindFrame chooses it; nothing when no candidate validates. Decodes
// nothing, so it never raises. Linear in the size of received.
std::optional<size_t> FindValidFrameOffset(std::string_view received);

// Decodes the first valid frame in received, counted by its starting offset,
// into frame and returns true; bytes before it (noise, damaged frames) and
// after it are ignored. Every "*a" is tried as a start, including one inside a
// damaged frame; a candidate that runs past the end of received fails. False,
// with frame untouched, when no candidate validates. A valid frame that
// ParseFrame rejects ends the search with its Exception.
// Runs in time linear in the size of received, whatever the bytes.
bool FindFrame(const std::string& received, TVelkorFormat97& frame);
