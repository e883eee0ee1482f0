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
