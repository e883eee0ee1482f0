#include "device/DeviceText.h"

#include <cstdio>

namespace {

// Four hex digits, a slash, four hex digits and the terminator.
constexpr size_t kVidPidBufferSize = 10;

}  // namespace

std::string VidPidText(uint16_t vendorID, uint16_t productID) {
    char text[kVidPidBufferSize];
    std::snprintf(text, sizeof text, "%.4X/%.4X", static_cast<unsigned>(vendorID),
                  static_cast<unsigned>(productID));
    return text;
}
