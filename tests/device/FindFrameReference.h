#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "device/Frame.h"

// The frame search exactly as the protocol states it: every "*a" in turn, its
// candidate copied out and judged by ValidateFrame on its own. Quadratic on
// purpose; FindFrame must give the same answers, exceptions included.
inline bool ReferenceFindFrame(const std::string& received, TVelkorFormat97& frame) {
    for (size_t p = received.find("*a"); p != std::string::npos; p = received.find("*a", p + 1)) {
        if (received.size() < p + 4)
            return false;
        const size_t length =
            static_cast<uint8_t>(received[p + 2]) * 256u + static_cast<uint8_t>(received[p + 3]);
        const std::string candidate = received.substr(p, length + 4);
        if (ValidateFrame(candidate) == 0) {
            frame = ParseFrame(candidate);
            return true;
        }
    }
    return false;
}
