#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/Configuration.h"
#include "device/ConfigurationFields.h"
#include "text/CodePage.h"

// What a module can store, and what it would store otherwise than it was
// given, as one set of rules for the window and the command line. Each
// problem comes as a reason to show a person; none quotes a pass phrase.

// The field's Key (device/ConfigurationFields.h).
std::string FieldKey(TConfigurationField field);
std::vector<std::string> FieldKeys(const std::vector<TConfigurationField>& fields);

// The field's Name.
std::string FieldName(TConfigurationField field);

// What an address must look like, for a message about one that does not.
constexpr char kAddressForm[] = "four numbers 0 to 255 separated by dots expected";

// Why utf8 cannot be stored as the text of field (one of kind Text) at all
// in codePage: it is not UTF-8, holds characters the code page has no bytes
// for (named, except in a pass phrase), or takes more than 30 bytes. Nothing
// when it can be, and bytes then holds it.
std::optional<std::string> UnstorableTextProblem(TConfigurationField field, std::string_view utf8,
                                                 const TCodePage& codePage, std::string& bytes);

// Why field cannot hold bytes: more than 30 of them. Nothing when it can.
std::optional<std::string> TextLengthProblem(TConfigurationField field, const std::string& bytes,
                                             const TCodePage& codePage);

// Why the module would not keep bytes as the text of field as it is: they
// begin with a byte 0x00..0x20, which the module drops. Nothing when kept.
std::optional<std::string> DroppedTextProblem(TConfigurationField field, const std::string& bytes);

// A value that must not be sent, and why.
struct TValueProblem {
    TConfigurationField Field = TConfigurationField::Ssid;
    std::string Reason;
};

// The first of the record's text fields that a module cannot store or would
// store changed; nothing when all are fine.
std::optional<TValueProblem> RefusedValue(const TZorvanWifiConfiguration& record,
                                          const TCodePage& codePage);

// What is wrong with the pass phrase (its bytes) for security mode code,
// for a message; nothing when it suits. WPA and WPA2 modes (3 to 7) need 8 to
// 63 characters; WEP modes (1, 2) a key of 5 or 13 characters or of 10 or 26
// hex digits; an open network (0) and codes of 8 or more take anything.
std::optional<std::string> PassphraseProblem(uint8_t security, const std::string& password);

// Where the first control character (U+0000..U+001F, U+007F..U+009F) of a
// pass phrase (its bytes in codePage) stands, in characters counted from 0;
// nothing when it holds none. A byte the code page leaves undefined counts
// as one.
std::optional<size_t> ControlCharacterPosition(const std::string& password,
                                               const TCodePage& codePage);

// The reason for a pass phrase with a control character at position
// (counted from 0): likely a typing or copying mistake.
std::string ControlCharacterProblem(size_t position);

// What a module stores as given but what is likely a mistake: a control
// character in the pass phrase, a pass phrase that does not suit the security
// mode. Sent only when the person insists. Empty when there is nothing.
std::vector<std::string> DoubtfulValues(const TZorvanWifiConfiguration& record,
                                        const TCodePage& codePage);

// True when mask is a run of one bits followed by zero bits only.
bool IsContiguousMask(const TIpOctets& mask);

// The written fields in which loaded differs from written, in the order of
// TConfigurationField. The MAC address is never written and so never compared.
std::vector<TConfigurationField> DifferingFields(const TZorvanWifiConfiguration& written,
                                                 const TZorvanWifiConfiguration& loaded);
