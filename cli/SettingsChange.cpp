#include "cli/SettingsChange.h"

#include <algorithm>
#include <cctype>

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

std::string ValidateStoredText(const std::string& what, const std::string& utf8) {
    std::string latin1;
    if (!Utf8ToLatin1(utf8, latin1))
        Reject(what + ": only Latin-1 characters (U+0000 to U+00FF) can be stored in a module");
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
        Reject("invalid " + what + " '" + EscapeControls(text) +
               "': four numbers 0 to 255 separated by dots expected");
    return octets;
}

}  // namespace

TSettingsChange ValidateSettings(const TSettingsText& text) {
    TSettingsChange change;
    if (text.Ssid)
        change.Ssid = ValidateStoredText("SSID", *text.Ssid);
    if (text.Password)
        change.Password = ValidateStoredText("pass phrase", *text.Password);
    if (text.Security) {
        uint8_t code = 0;
        if (!ParseSecurityMode(*text.Security, code))
            Reject("unknown security mode '" + EscapeControls(*text.Security) +
                   "': give a code 0 to 7 or a name such as wpa2aes (see zorvan-wifi --help)");
        change.Security = code;
    }
    if (text.Dhcp) {
        const std::string value = Lowered(*text.Dhcp);
        if (value != "on" && value != "off")
            Reject("DHCP must be on or off, not '" + EscapeControls(*text.Dhcp) + "'");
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
