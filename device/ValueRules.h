#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/Configuration.h"
#include "device/ConfigurationFields.h"
#include "text/CodePage.h"

// What a module can store, what it would store otherwise than it was given,
// and what is likely a mistake: one rule engine (JudgeValues) that the window
// and the command line both ask, so a rule reaches both. Each problem comes
// as a reason to show a person; none quotes a character of a pass phrase.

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

// Rules that JudgeValues applies, one by one; the programs ask JudgeValues.

// Why field cannot hold bytes: more than 30 of them. Nothing when it can.
std::optional<std::string> TextLengthProblem(TConfigurationField field, const std::string& bytes,
                                             const TCodePage& codePage);

// Why the module would not keep bytes as the text of field as it is: they
// begin with a byte 0x00..0x20, which the module drops. Nothing when kept.
std::optional<std::string> DroppedTextProblem(TConfigurationField field, const std::string& bytes);

// What is wrong with the pass phrase (its bytes) for security mode code,
// for a message; nothing when it suits. WPA and WPA2 modes (3 to 7) need 8 to
// 30 characters, what a module holds; WEP modes (1, 2) a key of 5 or 13
// characters or of 10 or 26 hex digits; an open network (0) and codes of 8 or
// more take anything.
std::optional<std::string> PassphraseProblem(uint8_t security, const std::string& password);

// True when mask is a run of one bits followed by zero bits only.
bool IsContiguousMask(const TIpOctets& mask);

// How much a finding weighs, the weightiest first.
enum class TFindingClass {
    // The module cannot store the value, or would store it changed: nothing
    // is sent.
    Refused,
    // Stored as given, but likely a mistake: sent only when the person
    // insists (the tool's --force, Yes in the window).
    Doubtful,
    // Unusual, but meant often enough: told, and sent (the window asks first).
    Warning,
};

struct TValueFinding {
    TConfigurationField Field = TConfigurationField::Ssid;
    TFindingClass Class = TFindingClass::Refused;
    std::string Reason;
};

// The code page each field's text is in, by TConfigurationField; read for
// the name and the pass phrase only.
using TFieldCodePages = std::array<const TCodePage*, kConfigurationFieldCount>;

// Every field's text in codePage.
TFieldCodePages SameCodePage(const TCodePage& codePage);

// Which of the rules reading a field a change sets a judgement applies.
enum class TRuleScope {
    // All of them; values holds the record the change ends with.
    Every,
    // Those reading set fields only, before the module's own values are known;
    // values needs to hold the set fields only.
    SetFieldsOnly,
    // What SetFieldsOnly leaves: those also reading a field the change leaves
    // as the module holds it; values holds the record the change ends with.
    // Every rule that warns reads one field, so this scope finds no warnings.
    HeldFieldsToo,
};

// The rule engine: the findings on the fields sets of values, a change's
// (every field for a whole record), under scope. codePages must name the
// code page of each name or pass phrase in sets. Findings come in the order
// of TConfigurationField, a field's weightiest first; a refused field gets
// no further finding. Empty when there is nothing to say.
std::vector<TValueFinding> JudgeValues(const TZorvanWifiConfiguration& values,
                                       const std::vector<TConfigurationField>& sets,
                                       TRuleScope scope, const TFieldCodePages& codePages);

// The written fields in which loaded differs from written, in the order of
// TConfigurationField. The MAC address is never written and so never compared.
std::vector<TConfigurationField> DifferingFields(const TZorvanWifiConfiguration& written,
                                                 const TZorvanWifiConfiguration& loaded);
