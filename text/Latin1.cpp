/*
 * Converts between UTF-8 and single-byte text whose byte values equal the code points U+0000 to
 * U+00FF. Both readers of UTF-8 step through it with NextCodePoint and stop at the first character
 * that doesn't fit, one to report failure, the other to describe the culprit.
 */
#include "text/Latin1.h"

#include <cstdint>
#include <cstdio>

#include "text/Unicode.h"

namespace {

constexpr uint32_t kLastLatin1 = 0xFF;

}  // namespace

bool Utf8ToLatin1(std::string_view utf8, std::string& latin1) {
    latin1.clear();
    size_t pos = 0;
    while (pos < utf8.size()) {
        uint32_t codePoint = 0;
        if (!NextCodePoint(utf8, pos, codePoint) || codePoint > kLastLatin1)
            return false;
        latin1.push_back(static_cast<char>(codePoint));
    }
    return true;
}

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    // Without the cast, a signed char such as \xE9 would widen to 0xFFFFFFE9, which AppendUtf8
    // replaces with U+FFFD.
    for (const char c : latin1)
        AppendUtf8(out, static_cast<uint8_t>(c));
    return out;
}

std::string FirstNonLatin1(std::string_view utf8) {
    size_t pos = 0;
    while (pos < utf8.size()) {
        const size_t start = pos;
        uint32_t codePoint = 0;
        // A failed decode leaves pos at start, so the byte there is the one to name.
        if (!NextCodePoint(utf8, pos, codePoint)) {
            char text[32];
            std::snprintf(text, sizeof text, "the byte \\x%02X (not UTF-8)",
                          static_cast<unsigned>(static_cast<uint8_t>(utf8[start])));
            return text;
        }
        if (codePoint > kLastLatin1) {
            char number[16];
            std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(codePoint));
            return std::string(number) + " '" + std::string(utf8.substr(start, pos - start)) + "'";
        }
    }
    return {};
}
