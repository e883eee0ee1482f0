#pragma once

#include <cstdint>
#include <string>

#include "device/SecurityModes.h"

// Reads a mode given as its code ("0".."7") or as its item text, compared
// without regard to case and ignoring everything but letters and digits, so
// "wpa2aes", "WPA2 (AES)" and "wpa2-aes" all give 5. False, with code
// untouched, for anything else.
bool ParseSecurityMode(const std::string& text, uint8_t& code);
