/*
 * Writes devices and configurations as aligned text for people. The table is built as rows of
 * ready strings first, because each column's width depends on its longest cell, and only then
 * printed; a configuration is likewise gathered as label and value pairs before anything goes out.
 * Device strings are escaped before they are measured or printed, so the widths fit what appears.
 */
#include "cli/CliText.h"

#include <algorithm>
#include <string>
#include <utility>

#include "cli/DeviceSelection.h"
#include "cli/SecurityMode.h"
#include "cli/TextEncoding.h"
#include "device/ConfigurationFields.h"
#include "device/DeviceText.h"
#include "text/Conversions.h"

namespace {

constexpr const char* kColumnGap = "  ";
constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuationTag = 0x80;

// Characters, not bytes, so columns of UTF-8 text line up.
size_t DisplayWidth(const std::string& utf8) {
    // In UTF-8 a byte of the form 10xxxxxx continues a character and is not counted: é is C3 A9,
    // and A9 masked with C0 gives 80, so its width is 1.
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & kContinuationMask) != kContinuationTag;
    }));
}

void WriteRow(std::ostream& out, const std::vector<std::string>& cells,
              const std::vector<size_t>& widths) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        line += cells[i];
        // The last cell gets no padding. For the others the width must be at least that of the
        // cell, as the subtraction is unsigned.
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
        // Stands at the same place as the header's MODULE column; cells are matched to headings by
        // position alone.
        if (withModuleColumn)
            row.emplace_back(entry->IsModule ? "yes" : "no");
        row.insert(row.end(), {EscapeControls(entry->VendorName),
                               EscapeControls(entry->ProductName), EscapePath(entry->Path)});
        rows.push_back(std::move(row));
    }
    // Sized by the header, so no row may have more cells. An index 3 under INDEX, 5 wide, gets 4
    // spaces and then the gap.
    std::vector<size_t> widths(header.size(), 0);
    for (const auto& row : rows)
        for (size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], DisplayWidth(row[i]));
    for (const auto& row : rows)
        WriteRow(out, row, widths);
}

void WriteConfigurationText(std::ostream& out, const TDeviceEntry& entry,
                            const TZorvanWifiConfiguration& configuration, bool showPassword,
                            const TCodePage& codePage) {
    std::vector<std::pair<std::string, std::string>> lines;
    for (const TFieldDescription& field : kConfigurationFields) {
        std::string value;
        switch (field.Kind) {
            case TFieldKind::Text: {
                const std::string& text = FieldValue<std::string>(configuration, field);
                // Only the secret field is reduced to set or not set; with showPassword an empty
                // one prints as an empty value.
                if (field.Secret && !showPassword)
                    value = text.empty() ? "not set" : "set";
                else
                    value = EscapeControls(codePage.ToUtf8(text));
                break;
            }
            case TFieldKind::Security: {
                const uint8_t code = FieldValue<uint8_t>(configuration, field);
                const std::string mode = SecurityModeText(code);
                value = std::to_string(code) + (mode.empty() ? " (no such mode)" : " " + mode);
                break;
            }
            case TFieldKind::Switch:
                value = FieldValue<bool>(configuration, field) ? kSwitchOn : kSwitchOff;
                break;
            case TFieldKind::Address:
                value = IpToText(FieldValue<TIpOctets>(configuration, field));
                break;
        }
        lines.emplace_back(field.Label, std::move(value));
    }
    lines.emplace_back("MAC:", MacToText(configuration.Mac, kMacSeparator));
    // A label may be at most 16 bytes, or the subtraction below wraps to a huge count. MAC: takes
    // 4, so 12 spaces follow.
    constexpr size_t kLabelWidth = 16;
    out << ModuleLabel(entry) << '\n';
    for (const auto& [label, value] : lines)
        out << "  " << label << std::string(kLabelWidth - label.size(), ' ') << value << '\n';
}
