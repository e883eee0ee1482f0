#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The eight security modes by code, with the texts the window's security box
// shows for them.
constexpr std::array<std::string_view, 8> kSecurityModeTexts = {
    "Open",       "WEP  (Open)", "WEP  (Shared)", "WPA  (TKIP)",
    "WPA  (AES)", "WPA2 (AES)",  "WPA2 (TKIP)",   "WPA2 (MIXED)",
};

// The item text for code; empty for a code of 8 or more, which names no mode.
std::string SecurityModeText(uint8_t code);

// Reads a mode given as its code ("0".."7") or as its item text, compared
// without regard to case and ignoring everything but letters and digits, so
// "wpa2aes", "WPA2 (AES)" and "wpa2-aes" all give 5. False, with code
// untouched, for anything else.
bool ParseSecurityMode(const std::string& text, uint8_t& code);
