/*
 * Holds the table that describes the settings fields and the functions that look up, compare and
 * copy a field through it. A field is found by its enumerator, used as an index, or by its key,
 * through a search. Comparing and copying visit the row's member pointer, so neither needs a case
 * for each type.
 */
#include "device/ConfigurationFields.h"

#include <algorithm>

using TRecord = TZorvanWifiConfiguration;

// A row's place must equal the value of its enumerator, because FieldDescription indexes with it.
// The same order lays out the byte images in EncodeConfiguration and DecodeConfiguration, so
// moving a row changes what is sent to a module. Kind must also match the type of Member:
// FieldValue asks the variant for the type that goes with the kind, and std::get throws
// std::bad_variant_access for another.
const std::array<TFieldDescription, kConfigurationFieldCount> kConfigurationFields = {{
    {.Field = TConfigurationField::Ssid,
     .Kind = TFieldKind::Text,
     .Member = &TRecord::Ssid,
     .Secret = false,
     .Key = "ssid",
     .Name = "SSID",
     .Label = "SSID:",
     .Option = "--ssid",
     .OptionHelp = "--ssid TEXT          Network name: at most 30 characters (bytes) of the\n"
                   "                     code page (see --code-page), not beginning with a\n"
                   "                     space or control character.",
     .Control = "edtSSID"},
    {.Field = TConfigurationField::Password,
     .Kind = TFieldKind::Text,
     .Member = &TRecord::Password,
     .Secret = true,
     .Key = "password",
     .Name = "pass phrase",
     .Label = "Password:",
     .Option = "",
     .OptionHelp = "",
     .Control = "edtPass"},
    {.Field = TConfigurationField::Security,
     .Kind = TFieldKind::Security,
     .Member = &TRecord::Security,
     .Secret = false,
     .Key = "security",
     .Name = "security mode",
     .Label = "WiFi security:",
     .Option = "--security",
     .OptionHelp = "--security MODE      A code 0 to 7 or a name, case and spaces ignored:\n"
                   "                     0 Open, 1 WEP (Open), 2 WEP (Shared), 3 WPA (TKIP),\n"
                   "                     4 WPA (AES), 5 WPA2 (AES), 6 WPA2 (TKIP), 7 WPA2 (MIXED)\n"
                   "                     (e.g. wpa2aes).",
     .Control = "cbbSecurity"},
    {.Field = TConfigurationField::Dhcp,
     .Kind = TFieldKind::Switch,
     .Member = &TRecord::Dhcp,
     .Secret = false,
     .Key = "dhcp",
     .Name = "DHCP",
     .Label = "DHCP:",
     .Option = "--dhcp",
     .OptionHelp = "--dhcp on|off        Address assignment by DHCP.",
     .Control = "chbDHCP"},
    {.Field = TConfigurationField::Ip,
     .Kind = TFieldKind::Address,
     .Member = &TRecord::Ip,
     .Secret = false,
     .Key = "ip",
     .Name = "IP address",
     .Label = "IP:",
     .Option = "--ip",
     .OptionHelp = "--ip A.B.C.D         IPv4 address.",
     .Control = "edtIP"},
    {.Field = TConfigurationField::Mask,
     .Kind = TFieldKind::Address,
     .Member = &TRecord::Mask,
     .Secret = false,
     .Key = "mask",
     .Name = "net mask",
     .Label = "Net mask:",
     .Option = "--mask",
     .OptionHelp =
         "--mask A.B.C.D       IPv4 net mask (a mask that is not contiguous gets a warning).",
     .Control = "edtMask"},
}};

// The index is not checked, so field must be one of the named enumerators: Dhcp has the value 3
// and gives the fourth row.
const TFieldDescription& FieldDescription(TConfigurationField field) {
    return kConfigurationFields[static_cast<size_t>(field)];
}

const TFieldDescription* FieldWithKey(std::string_view key) {
    // Keys are compared exactly, including case: "dhcp" finds its row, "DHCP" gives nullptr. The
    // pointer returned refers to the table itself, so the caller does not own it.
    const auto* found = std::find_if(
        kConfigurationFields.begin(), kConfigurationFields.end(),
        [key](const TFieldDescription& description) { return description.Key == key; });
    return found == kConfigurationFields.end() ? nullptr : found;
}

bool SameFieldValue(TConfigurationField field, const TZorvanWifiConfiguration& a,
                    const TZorvanWifiConfiguration& b) {
    // The lambda is compiled once for each member type, and the row's pointer picks the same
    // member in both records. Texts are equal only byte for byte, so a difference in case or a
    // trailing space counts.
    return std::visit([&](auto member) { return a.*member == b.*member; },
                      FieldDescription(field).Member);
}

void CopyFieldValue(TConfigurationField field, const TZorvanWifiConfiguration& source,
                    TZorvanWifiConfiguration& target) {
    // Assigns this one member and leaves the rest of target alone. A text is copied in full,
    // whatever its length; the 30-byte width is applied when the record is encoded.
    std::visit([&](auto member) { target.*member = source.*member; },
               FieldDescription(field).Member);
}
