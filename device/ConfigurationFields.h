#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "device/Configuration.h"

// Every written field of the configuration record, described once: the
// window, the command line, its JSON and files and the value rules all read
// this table, so a new field is a row here, a member of the record and a
// control in the window. The hardware address is never written and is no row.

enum class TConfigurationField { Ssid, Password, Security, Dhcp, Ip, Mask };

// What a field holds decides how it is read, checked and shown.
enum class TFieldKind {
    Text,      // Latin-1 bytes, at most 30, not beginning with 0x00..0x20
    Security,  // a security mode code
    Switch,    // on or off
    Address,   // four octets
};

using TFieldMember =
    std::variant<std::string TZorvanWifiConfiguration::*, uint8_t TZorvanWifiConfiguration::*,
                 bool TZorvanWifiConfiguration::*, TIpOctets TZorvanWifiConfiguration::*>;

struct TFieldDescription {
    TConfigurationField Field;
    TFieldKind Kind;
    TFieldMember Member;
    // The pass phrase: shown only when asked for, never quoted in a message,
    // never taken from the command line.
    bool Secret;
    // The JSON member, the name in "differingFields": "dhcp".
    std::string_view Key;
    // How a sentence names the field: "DHCP".
    std::string_view Name;
    // The label of the tool's text form: "DHCP:".
    std::string_view Label;
    // The tool's option and its lines in --help; empty for none.
    std::string_view Option;
    std::string_view OptionHelp;
    // The object name of the window's control: a QLineEdit for text and
    // addresses, a QComboBox for the security mode, a QCheckBox for a switch.
    std::string_view Control;
};

inline constexpr size_t kConfigurationFieldCount = 6;

// In the order of TConfigurationField, which is the order of every listing.
extern const std::array<TFieldDescription, kConfigurationFieldCount> kConfigurationFields;

const TFieldDescription& FieldDescription(TConfigurationField field);

// The field whose Key is key; nullptr for none.
const TFieldDescription* FieldWithKey(std::string_view key);

// The value of field in record, typed by its kind: std::string for Text,
// uint8_t for Security, bool for Switch, TIpOctets for Address.
template <typename T>
T& FieldValue(TZorvanWifiConfiguration& record, const TFieldDescription& field) {
    return record.*std::get<T TZorvanWifiConfiguration::*>(field.Member);
}

template <typename T>
const T& FieldValue(const TZorvanWifiConfiguration& record, const TFieldDescription& field) {
    return record.*std::get<T TZorvanWifiConfiguration::*>(field.Member);
}

// True when both records hold the same value in field.
bool SameFieldValue(TConfigurationField field, const TZorvanWifiConfiguration& a,
                    const TZorvanWifiConfiguration& b);

// Copies field's value from source into target.
void CopyFieldValue(TConfigurationField field, const TZorvanWifiConfiguration& source,
                    TZorvanWifiConfiguration& target);

// The words of a switch's two states, on the command line and in messages.
inline constexpr char kSwitchOn[] = "on";
inline constexpr char kSwitchOff[] = "off";
