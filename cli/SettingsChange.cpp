#include "cli/SettingsChange.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>

#include "cli/CliError.h"
#include "cli/SecurityMode.h"
#include "cli/TextEncoding.h"

namespace {

[[noreturn]] void Reject(const std::string& message) {
    throw ECliError(TExitCode::Usage, message);
}

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// secret: the text is a pass phrase, whose characters no message may show.
std::string ValidateStoredText(const std::string& what, const std::string& utf8, bool secret) {
    std::string latin1;
    if (!Utf8ToLatin1(utf8, latin1))
        Reject(what + ": " +
               (secret ? std::string() : FirstNonLatin1(utf8) + " cannot be stored; ") +
               "only Latin-1 characters (U+0000 to U+00FF) can be stored in a module");
    if (latin1.size() > kConfigurationTextSize)
        Reject(what + ": at most " + std::to_string(kConfigurationTextSize) + " characters, " +
               std::to_string(latin1.size()) + " given");
    if (!latin1.empty() && static_cast<uint8_t>(latin1.front()) <= kMaxTrimmedByte)
        Reject(what + " may not begin with a space or control character: the module drops them");
    return latin1;
}

TIpOctets ValidateAddress(const std::string& what, const std::string& text) {
    TIpOctets octets{};
    if (!TextToIp(octets, text))
        Reject("invalid " + what + " '" + QuotedValue(text) +
               "': four numbers 0 to 255 separated by dots expected");
    return octets;
}

constexpr size_t kMinWpaPassphrase = 8;
constexpr size_t kMaxWpaPassphrase = 63;
constexpr uint8_t kOpenCode = 0;
constexpr uint8_t kFirstWpaCode = 3;
constexpr uint8_t kLastWpaCode = 7;
// WEP keys: 40 or 104 bits, as characters or as hex digits.
constexpr size_t kWepKeyCharacters[] = {5, 13};
constexpr size_t kWepKeyHexDigits[] = {10, 26};
constexpr unsigned kBitsPerOctet = 8;
constexpr uint8_t kFirstPrintableByte = 0x20;
constexpr uint8_t kDeleteByte = 0x7F;
constexpr uint8_t kLastC1ControlByte = 0x9F;

bool IsHexDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isxdigit(c) != 0; });
}

}  // namespace

bool HasAnyField(const TSettingsText& text) {
    return text.Ssid || text.Password || text.Security || text.Dhcp || text.Ip || text.Mask;
}

TSettingsText Overlaid(const TSettingsText& base, const TSettingsText& text) {
    TSettingsText result = base;
    const auto take = [](std::optional<std::string>& target,
                         const std::optional<std::string>& value) {
        if (value)
            target = value;
    };
    take(result.Ssid, text.Ssid);
    take(result.Password, text.Password);
    take(result.Security, text.Security);
    take(result.Dhcp, text.Dhcp);
    take(result.Ip, text.Ip);
    take(result.Mask, text.Mask);
    return result;
}

std::optional<std::string> PassphraseProblem(uint8_t security, const std::string& password) {
    const std::string mode = SecurityModeText(security);
    if (security == kOpenCode || mode.empty())
        return std::nullopt;
    const size_t size = password.size();
    if (security >= kFirstWpaCode && security <= kLastWpaCode) {
        if (size >= kMinWpaPassphrase && size <= kMaxWpaPassphrase)
            return std::nullopt;
        return mode + " needs a pass phrase of " + std::to_string(kMinWpaPassphrase) + " to " +
               std::to_string(kMaxWpaPassphrase) + " characters, " +
               (size == 0 ? std::string("none is set") : std::to_string(size) + " given");
    }
    const bool characters = std::find(std::begin(kWepKeyCharacters), std::end(kWepKeyCharacters),
                                      size) != std::end(kWepKeyCharacters);
    const bool hex = std::find(std::begin(kWepKeyHexDigits), std::end(kWepKeyHexDigits), size) !=
                         std::end(kWepKeyHexDigits) &&
                     IsHexDigits(password);
    if (characters || hex)
        return std::nullopt;
    return mode + " needs a key of 5 or 13 characters or of 10 or 26 hex digits, " +
           (size == 0 ? std::string("none is set") : std::to_string(size) + " characters given");
}

std::optional<size_t> ControlCharacterPosition(const std::string& password) {
    const auto control = std::find_if(password.begin(), password.end(), [](char c) {
        const auto byte = static_cast<uint8_t>(c);
        return byte < kFirstPrintableByte || (byte >= kDeleteByte && byte <= kLastC1ControlByte);
    });
    if (control == password.end())
        return std::nullopt;
    return static_cast<size_t>(control - password.begin());
}

bool IsContiguousMask(const TIpOctets& mask) {
    uint32_t bits = 0;
    for (const uint8_t octet : mask)
        bits = (bits << kBitsPerOctet) | octet;
    // Ones then zeros: the inverted mask plus one is a power of two (or zero).
    const uint32_t inverted = ~bits;
    return (inverted & (inverted + 1)) == 0;
}

TSettingsChange ValidateSettings(const TSettingsText& text) {
    TSettingsChange change;
    if (text.Ssid)
        change.Ssid = ValidateStoredText("SSID", *text.Ssid, false);
    if (text.Password)
        change.Password = ValidateStoredText("pass phrase", *text.Password, true);
    if (text.Security) {
        uint8_t code = 0;
        if (!ParseSecurityMode(*text.Security, code))
            Reject("unknown security mode '" + QuotedValue(*text.Security) +
                   "': give a code 0 to 7 or a name such as wpa2aes (see zorvan-wifi --help)");
        change.Security = code;
    }
    if (text.Dhcp) {
        const std::string value = Lowered(*text.Dhcp);
        if (value != "on" && value != "off")
            Reject("DHCP must be on or off, not '" + QuotedValue(*text.Dhcp) + "'");
        change.Dhcp = value == "on";
    }
    if (text.Ip)
        change.Ip = ValidateAddress("IP address", *text.Ip);
    if (text.Mask)
        change.Mask = ValidateAddress("net mask", *text.Mask);
    return change;
}

void ApplySettings(const TSettingsChange& change, TZorvanWifiConfiguration& configuration) {
    if (change.Ssid)
        configuration.Ssid = *change.Ssid;
    if (change.Password)
        configuration.Password = *change.Password;
    if (change.Security)
        configuration.Security = *change.Security;
    if (change.Dhcp)
        configuration.Dhcp = *change.Dhcp;
    if (change.Ip)
        configuration.Ip = *change.Ip;
    if (change.Mask)
        configuration.Mask = *change.Mask;
}

std::vector<std::string> DifferingFields(const TZorvanWifiConfiguration& written,
                                         const TZorvanWifiConfiguration& loaded) {
    std::vector<std::string> fields;
    if (written.Ssid != loaded.Ssid)
        fields.emplace_back("ssid");
    if (written.Password != loaded.Password)
        fields.emplace_back("password");
    if (written.Security != loaded.Security)
        fields.emplace_back("security");
    if (written.Dhcp != loaded.Dhcp)
        fields.emplace_back("dhcp");
    if (written.Ip != loaded.Ip)
        fields.emplace_back("ip");
    if (written.Mask != loaded.Mask)
        fields.emplace_back("mask");
    return fields;
}
