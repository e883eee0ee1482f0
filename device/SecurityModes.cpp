/*
 * Turns a security code into its display text by table lookup.
 */
#include "device/SecurityModes.h"

std::string SecurityModeText(uint8_t code) {
    return code < kSecurityModeTexts.size() ? std::string(kSecurityModeTexts[code]) : std::string();
}
