#pragma once

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

// Golden byte strings are written as hex pairs separated by spaces: "2A 61 00 05".
inline std::string HexBytes(std::string_view hex) {
    std::string bytes;
    std::string pair;
    for (const char c : hex) {
        if (c == ' ')
            continue;
        pair += c;
        if (pair.size() == 2) {
            bytes += static_cast<char>(std::stoul(pair, nullptr, 16));
            pair.clear();
        }
    }
    if (!pair.empty())
        throw std::invalid_argument("odd number of hex digits");
    return bytes;
}
