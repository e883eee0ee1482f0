#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "device/Frame.h"
#include "text/Exception.h"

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

// What one search answered: found or not, the packet error's message when it
// raised one, and the frame it filled.
struct TOutcome {
    bool found = false;
    std::optional<std::string> raised;
    TVelkorFormat97 frame;
};

// Any other exception leaves the search and fails the caller.
template <typename TFind>
TOutcome Search(TFind find, const std::string& received) {
    TOutcome outcome;
    try {
        outcome.found = find(received, outcome.frame);
    } catch (const Exception& e) {
        outcome.raised = e.what();
    }
    return outcome;
}
