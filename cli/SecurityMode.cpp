/*
 * Turns a mode's text into its index in kSecurityModeTexts, taken from a single digit or found by
 * comparing names reduced to lower-case letters and digits.
 */
#include "cli/SecurityMode.h"

#include <cctype>

namespace {

// Letters and digits only, lower-cased: the form in which mode names compare.
std::string NameKey(std::string_view text) {
    std::string key;
    for (const char c : text) {
        // std::isalnum is undefined for negative values, which a plain char above 0x7F can be.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte))
            key.push_back(static_cast<char>(std::tolower(byte)));
    }
    return key;
}

}  // namespace

bool ParseSecurityMode(const std::string& text, uint8_t& code) {
    if (text.size() == 1 && text[0] >= '0' && text[0] < '0' + int(kSecurityModeTexts.size())) {
        code = static_cast<uint8_t>(text[0] - '0');
        return true;
    }
    const std::string key = NameKey(text);
    // Text of punctuation alone, such as "--", leaves no key to compare.
    if (key.empty())
        return false;
    for (size_t i = 0; i < kSecurityModeTexts.size(); ++i) {
        if (NameKey(kSecurityModeTexts[i]) == key) {
            code = static_cast<uint8_t>(i);
            return true;
        }
    }
    return false;
}
