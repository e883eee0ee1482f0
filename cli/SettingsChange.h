#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/Configuration.h"
#include "device/ValueRules.h"

// Settings as the user gave them (command line, standard input, a file), in
// UTF-8, each present only when given.
struct TSettingsText {
    std::optional<std::string> Ssid;
    std::optional<std::string> Password;
    std::optional<std::string> Security;  // item text or code
    std::optional<std::string> Dhcp;      // "on" or "off"
    std::optional<std::string> Ip;
    std::optional<std::string> Mask;
};

// The fields a set or import writes, checked and in the module's own form.
struct TSettingsChange {
    std::optional<std::string> Ssid;      // Latin-1 bytes
    std::optional<std::string> Password;  // Latin-1 bytes
    std::optional<uint8_t> Security;
    std::optional<bool> Dhcp;
    std::optional<TIpOctets> Ip;
    std::optional<TIpOctets> Mask;
};

// True when text gives at least one field.
bool HasAnyField(const TSettingsText& text);

// Fields of text override those of base.
TSettingsText Overlaid(const TSettingsText& base, const TSettingsText& text);

// Checks every given setting the way the module will store it, before anything
// is sent: names and pass phrases as device/ValueRules.h has them
// (UnstorableTextProblem, DroppedTextProblem); the security mode is an item
// text or a code 0..7; DHCP is "on" or "off" (any case); addresses must parse
// with TextToIp. Throws ECliError with TExitCode::Usage naming the first bad
// field.
TSettingsChange ValidateSettings(const TSettingsText& text);

// Writes the given fields into configuration; the others stay.
void ApplySettings(const TSettingsChange& change, TZorvanWifiConfiguration& configuration);
