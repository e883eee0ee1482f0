#include "cli/ConfigurationFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "cli/CliError.h"
#include "cli/TextEncoding.h"

namespace {

constexpr double kLargestByte = 255;
constexpr std::string_view kInformationOnly[] = {"passwordSet", "securityName", "mac"};

[[noreturn]] void Reject(const std::string& message) {
    throw ECliError(TExitCode::Usage, "input file: " + message);
}

std::string StringMember(const std::string& name, const TJsonValue& value) {
    if (value.Kind() != TJsonValue::TKind::String)
        Reject("\"" + name + "\" must be a string");
    return value.AsString();
}

std::string SecurityMember(const TJsonValue& value) {
    if (value.Kind() == TJsonValue::TKind::String)
        return value.AsString();
    if (value.Kind() == TJsonValue::TKind::Number) {
        const double code = value.AsNumber();
        if (std::trunc(code) == code && code >= 0 && code <= kLargestByte)
            return std::to_string(static_cast<int>(code));
    }
    Reject("\"security\" must be a code 0 to 7 or a mode name");
}

}  // namespace

TSettingsText SettingsFromJson(const TJsonValue& document) {
    if (document.Kind() != TJsonValue::TKind::Object)
        Reject("a JSON object is expected");
    TSettingsText text;
    for (const auto& [name, value] : document.Members()) {
        if (name == "ssid") {
            text.Ssid = StringMember(name, value);
        } else if (name == "password") {
            text.Password = StringMember(name, value);
        } else if (name == "security") {
            text.Security = SecurityMember(value);
        } else if (name == "dhcp") {
            if (value.Kind() != TJsonValue::TKind::Bool)
                Reject("\"dhcp\" must be true or false");
            text.Dhcp = value.AsBool() ? "on" : "off";
        } else if (name == "ip") {
            text.Ip = StringMember(name, value);
        } else if (name == "mask") {
            text.Mask = StringMember(name, value);
        } else if (std::find(std::begin(kInformationOnly), std::end(kInformationOnly), name) ==
                   std::end(kInformationOnly)) {
            Reject("unknown member \"" + EscapeControls(name) + "\"");
        }
    }
    return text;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw ECliError(TExitCode::Usage,
                        "cannot read " + EscapeControls(path) + ": " + std::strerror(errno));
    try {
        std::string content((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
        if (!file.bad())
            return content;
    } catch (const std::ios_base::failure&) {
        // libstdc++ throws here for a read error (a folder, say) whatever
        // the stream's exception mask.
    }
    throw ECliError(TExitCode::Usage,
                    "cannot read " + EscapeControls(path) + ": " + std::strerror(errno));
}
