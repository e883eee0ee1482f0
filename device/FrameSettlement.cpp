/*
 * Tells whether bytes still to come could change which frame FindFrame picks, by testing each
 * frame start that lies before the first valid frame.
 */
#include "device/FrameSettlement.h"

#include <cstdint>
#include <optional>

#include "device/Frame.h"

namespace {

constexpr char kFrameStart[] = {static_cast<char>(kFramePrefix), static_cast<char>(kFrameFormatId)};
constexpr std::string_view kFrameStartView(kFrameStart, sizeof kFrameStart);
constexpr unsigned kBitsPerByte = 8;

}  // namespace

bool IsFrameSearchSettled(std::string_view received) {
    const std::optional<size_t> found = FindValidFrameOffset(received);
    if (!found)
        return false;
    for (size_t start = received.find(kFrameStartView); start < *found;
         start = received.find(kFrameStartView, start + 1)) {
        // FindFrame found a frame after this start, so its length bytes are there.
        const size_t length =
            (size_t{static_cast<uint8_t>(received[start + kFrameLengthOffset])} << kBitsPerByte) |
            static_cast<uint8_t>(received[start + kFrameLengthOffset + 1]);
        const size_t size = length + kFrameHeaderSize;
        const bool complete = received.size() - start >= size;
        // A Length of 3 declares 7 bytes, under the 8 ValidateFrame needs, so that start stays
        // invalid whatever follows; a Length of 100 with 60 bytes collected may still become a
        // frame.
        if (!complete && size >= kFrameMinValidSize)
            return false;
    }
    return true;
}
