/*
 * Builds the frames the module exchanges and finds them in received bytes. Both builders go
 * through Head and then Sealed, so a frame with a code and one without differ only in what stands
 * between head and checksum. FindFirmwareFrame reads with the same layout and recomputes the
 * checksum with the function that wrote it. Nothing is kept between calls: the caller owns the
 * bytes and searches them again when more arrive.
 */
#include "firmware/FirmwareFrame.h"

#include <stdexcept>

namespace {

constexpr char kStartBytes[] = {static_cast<char>(TFirmwareFrame::kPrefix),
                                static_cast<char>(TFirmwareFrame::kFormatId)};
// The size is given because kStartBytes has no closing zero to stop at.
constexpr std::string_view kStart(kStartBytes, sizeof kStartBytes);
constexpr size_t kLengthOffset = 2;
constexpr size_t kAddressOffset = 4;
constexpr size_t kTagOffset = 5;
constexpr size_t kCodeOffset = 6;
constexpr size_t kDataOffset = 7;
// Checksum and terminator.
constexpr size_t kTailSize = 2;
// The smallest candidate that can pass: one byte short of holding a code byte.
constexpr size_t kMinFrameSize = kCodeOffset + kTailSize;
constexpr unsigned kByteBits = 8;
constexpr unsigned kByteMask = 0xFF;
constexpr uint8_t kSumComplement = 0xFF;

uint8_t ByteAt(std::string_view bytes, size_t offset) {
    return static_cast<uint8_t>(bytes[offset]);
}

// The checksum goes on first: it covers exactly what frame holds at that moment, so the terminator
// must not be there yet.
std::string Sealed(std::string frame) {
    frame += static_cast<char>(FirmwareChecksum(frame));
    frame += static_cast<char>(TFirmwareFrame::kTerminator);
    return frame;
}

// length is split high byte first: 70 data bytes give 75, sent as 0x00 0x4B.
std::string Head(size_t length, uint8_t address, uint8_t tag) {
    return {static_cast<char>(TFirmwareFrame::kPrefix),
            static_cast<char>(TFirmwareFrame::kFormatId),
            static_cast<char>(length >> kByteBits),
            static_cast<char>(length & kByteMask),
            static_cast<char>(address),
            static_cast<char>(tag)};
}

}  // namespace

std::string TFirmwareFrame::Bytes() const {
    // At the limit Length is 0xFFFF; one byte more and Head would drop the carry.
    if (Data.size() > kMaxDataSize)
        throw std::length_error("frame data too long for its Length field");
    std::string frame = Head(Data.size() + kLengthOverhead, Address, Tag);
    frame += static_cast<char>(Code);
    frame += Data;
    return Sealed(std::move(frame));
}

uint8_t FirmwareChecksum(std::string_view bytes) {
    // The sum wraps at 256. For 2A 61 00 04 00 00 it is 0x8F, so the checksum is 0x70.
    uint8_t sum = 0;
    for (const char byte : bytes)
        sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(byte));
    return static_cast<uint8_t>(kSumComplement - sum);
}

std::string CodelessFrameBytes(uint8_t address, uint8_t tag) {
    return Sealed(Head(TFirmwareFrame::kLengthOverhead - 1, address, tag));
}

TFrameSearch FindFirmwareFrame(std::string_view received, TFirmwareFrame& frame) {
    for (size_t start = received.find(kStart); start != std::string_view::npos;
         start = received.find(kStart, start + 1)) {
        // Any later start would have even fewer bytes left, so the search can end here.
        if (received.size() - start < TFirmwareFrame::kHeadSize)
            return TFrameSearch::None;
        const size_t length = (size_t{ByteAt(received, start + kLengthOffset)} << kByteBits) |
                              ByteAt(received, start + kLengthOffset + 1);
        const size_t size = length + TFirmwareFrame::kHeadSize;
        // Checked before the candidate is cut, since substr would shorten it silently and the
        // reads at its end would go out of bounds.
        if (size < kMinFrameSize || received.size() - start < size)
            continue;
        const std::string_view candidate = received.substr(start, size);
        if (FirmwareChecksum(candidate.substr(0, size - kTailSize)) !=
                ByteAt(candidate, size - kTailSize) ||
            ByteAt(candidate, size - 1) != TFirmwareFrame::kTerminator)
            continue;
        // The size check left 4 as the only Length below 5; offset 6 then holds the checksum, not
        // a code.
        if (length < TFirmwareFrame::kLengthOverhead)
            return TFrameSearch::Codeless;
        frame.Address = ByteAt(candidate, kAddressOffset);
        frame.Tag = ByteAt(candidate, kTagOffset);
        frame.Code = ByteAt(candidate, kCodeOffset);
        frame.Data =
            std::string(candidate.substr(kDataOffset, length - TFirmwareFrame::kLengthOverhead));
        return TFrameSearch::Frame;
    }
    return TFrameSearch::None;
}
