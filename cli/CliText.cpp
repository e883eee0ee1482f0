#include "cli/CliText.h"

#include <algorithm>
#include <array>
#include <string>

#include "cli/DeviceSelection.h"
#include "cli/SecurityMode.h"
#include "cli/TextEncoding.h"
#include "device/DeviceText.h"
#include "text/Conversions.h"

namespace {

constexpr const char* kColumnGap = "  ";
constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuationTag = 0x80;

// Characters, not bytes, so columns of UTF-8 text line up.
size_t DisplayWidth(const std::string& utf8) {
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & kContinuationMask) != kContinuationTag;
    }));
}

void WriteRow(std::ostream& out, const std::vector<std::string>& cells,
              const std::vector<size_t>& widths) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        line += cells[i];
        if (i + 1 < cells.size())
            line += std::string(widths[i] - DisplayWidth(cells[i]), ' ') + kColumnGap;
    }
    out << line << '\n';
}

}  // namespace

void WriteDeviceTable(std::ostream& out, const std::vector<const TDeviceEntry*>& devices,
                      bool withModuleColumn) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> header = {"INDEX", "VID/PID", "SERIAL", "ACCESS"};
    if (withModuleColumn)
        header.emplace_back("MODULE");
    header.insert(header.end(), {"VENDOR", "PRODUCT", "PATH"});
    rows.push_back(header);
    for (const TDeviceEntry* entry : devices) {
        std::vector<std::string> row = {
            std::to_string(entry->Index), VidPidText(entry->VendorID, entry->ProductID),
            EscapeControls(entry->SerialNumber), AccessName(entry->Access)};
        if (withModuleColumn)
            row.emplace_back(entry->IsModule ? "yes" : "no");
        row.insert(row.end(), {EscapeControls(entry->VendorName),
                               EscapeControls(entry->ProductName), EscapePath(entry->Path)});
        rows.push_back(std::move(row));
    }
    std::vector<size_t> widths(header.size(), 0);
    for (const auto& row : rows)
        for (size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], DisplayWidth(row[i]));
    for (const auto& row : rows)
        WriteRow(out, row, widths);
}

void WriteConfigurationText(std::ostream& out, const TDeviceEntry& entry,
                            const TZorvanWifiConfiguration& configuration, bool showPassword) {
    std::string password;
    if (showPassword)
        password = EscapeControls(Latin1ToUtf8(configuration.Password));
    else
        password = configuration.Password.empty() ? "not set" : "set";
    std::string security = std::to_string(configuration.Security);
    const std::string mode = SecurityModeText(configuration.Security);
    security += mode.empty() ? " (no such mode)" : " " + mode;

    const std::array<std::pair<const char*, std::string>, 7> fields = {{
        {"SSID:", EscapeControls(Latin1ToUtf8(configuration.Ssid))},
        {"Password:", password},
        {"WiFi security:", security},
        {"DHCP:", configuration.Dhcp ? "on" : "off"},
        {"IP:", IpToText(configuration.Ip)},
        {"Net mask:", IpToText(configuration.Mask)},
        {"MAC:", MacToText(configuration.Mac, kMacSeparator)},
    }};
    constexpr size_t kLabelWidth = 16;
    out << ModuleLabel(entry) << '\n';
    for (const auto& [label, value] : fields) {
        const std::string text(label);
        out << "  " << text << std::string(kLabelWidth - text.size(), ' ') << value << '\n';
    }
}
