#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/Configuration.h"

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
// is sent: names and pass phrases must be Latin-1, at most 30 bytes, and must
// not begin with a byte the module drops (0x00..0x20); the security mode is an
// item text or a code 0..7; DHCP is "on" or "off" (any case); addresses must
// parse with TextToIp. Throws ECliError with TExitCode::Usage naming the first
// bad field.
TSettingsChange ValidateSettings(const TSettingsText& text);

// What is wrong with the pass phrase (Latin-1 bytes) for security mode code,
// for a message; nothing when it suits. WPA and WPA2 modes (3 to 7) need 8 to
// 63 characters; WEP modes (1, 2) a key of 5 or 13 characters or of 10 or 26
// hex digits; an open network (0) and codes of 8 or more take anything.
std::optional<std::string> PassphraseProblem(uint8_t security, const std::string& password);

// Where the first control character (0x00..0x1F, 0x7F..0x9F) of a pass phrase
// (Latin-1 bytes) stands, counted from 0; nothing when it holds none.
std::optional<size_t> ControlCharacterPosition(const std::string& password);

// True when mask is a run of one bits followed by zero bits only.
bool IsContiguousMask(const TIpOctets& mask);

// Writes the given fields into configuration; the others stay.
void ApplySettings(const TSettingsChange& change, TZorvanWifiConfiguration& configuration);

// The names ("ssid", "password", "security", "dhcp", "ip", "mask") of the
// written fields in which loaded differs from written, in that order. The MAC
// address is never written and so never compared.
std::vector<std::string> DifferingFields(const TZorvanWifiConfiguration& written,
                                         const TZorvanWifiConfiguration& loaded);
