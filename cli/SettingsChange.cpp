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

std::string ValidateStoredText(TConfigurationField field, const std::string& utf8) {
    std::string latin1;
    if (std::optional<std::string> problem = UnstorableTextProblem(field, utf8, latin1))
        Reject(*problem);
    if (std::optional<std::string> problem = DroppedTextProblem(field, latin1))
        Reject(*problem);
    return latin1;
}

TIpOctets ValidateAddress(const std::string& what, const std::string& text) {
    TIpOctets octets{};
    if (!TextToIp(octets, text))
        Reject("invalid " + what + " '" + QuotedValue(text) + "': " + kAddressForm);
    return octets;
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

TSettingsChange ValidateSettings(const TSettingsText& text) {
    TSettingsChange change;
    if (text.Ssid)
        change.Ssid = ValidateStoredText(TConfigurationField::Ssid, *text.Ssid);
    if (text.Password)
        change.Password = ValidateStoredText(TConfigurationField::Password, *text.Password);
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
