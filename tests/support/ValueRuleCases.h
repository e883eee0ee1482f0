#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "device/Configuration.h"
#include "device/ConfigurationFields.h"
#include "device/ValueRules.h"
#include "text/CodePage.h"

// The value rules as one table of cases, which the rule engine, the tool and
// the window are each run against: what one program refuses, asks about or
// warns of, the other must too. Every case starts from ValueRuleModule() and
// is read in code page 1252.

struct TExpectedFinding {
    TConfigurationField Field;
    TFindingClass Class;
    // A piece of the reason, in both programs' words.
    std::string ReasonPart;
};

struct TValueRuleCase {
    const char* Name;
    // What the person gives, in UTF-8; a field not given keeps what the module
    // holds. A pass phrase holds no line break: the tool reads it as one line.
    std::optional<std::string> Ssid{};
    std::optional<std::string> Password{};
    std::optional<uint8_t> Security{};
    std::optional<TIpOctets> Mask{};
    // Empty: nothing to say, the change is sent.
    std::vector<TExpectedFinding> Findings{};
};

// What the module holds before each case: WPA2 (AES) with a pass phrase that suits it.
inline TZorvanWifiConfiguration ValueRuleModule() {
    return {.Ssid = "Lab",
            .Password = "zorvan-lab-pass",
            .Security = 5,
            .Dhcp = true,
            .Ip = {192, 168, 1, 50},
            .Mask = {255, 255, 255, 0},
            .Mac = {0x02, 0x48, 0x4D, 0x00, 0x00, 0x01}};
}

inline const TCodePage& ValueRuleCodePage() {
    return *SingleByteCodePage(kWesternEuropeanCodePage);
}

// Every pass phrase of the table holds this, and no message may.
inline constexpr char kValueRuleSecret[] = "marigold";

inline std::vector<TValueRuleCase> ValueRuleCases() {
    using F = TConfigurationField;
    using C = TFindingClass;
    const std::string secret = kValueRuleSecret;
    return {
        {.Name = "a clean change",
         .Ssid = "Office",
         .Password = secret + "-77x",
         .Security = 5,
         .Mask = TIpOctets{255, 255, 0, 0}},
        {.Name = "SSID with a line break in the middle",
         .Ssid = "Lab\nNorth",
         .Findings = {{F::Ssid, C::Doubtful, "SSID holds a control character (character 4)"}}},
        {.Name = "SSID with a trailing space",
         .Ssid = "Office ",
         .Findings = {{F::Ssid, C::Doubtful, "SSID ends with a space"}}},
        // Dropped by the module, so refused, and not doubted as well.
        {.Name = "SSID beginning with a tab",
         .Ssid = "\tOffice",
         .Findings = {{F::Ssid, C::Refused,
                       "SSID may not begin with a space or control character"}}},
        {.Name = "pass phrase with a leading space",
         .Password = " " + secret + "-77x",
         .Findings = {{F::Password, C::Refused,
                       "ass phrase may not begin with a space or control character"}}},
        // A no-break space the module keeps.
        {.Name = "pass phrase with a leading no-break space",
         .Password = "\xC2\xA0" + secret + "-77x",
         .Findings = {{F::Password, C::Doubtful, "pass phrase begins with a space"}}},
        // What cmd's `echo secret | zorvan-wifi ...` gives.
        {.Name = "pass phrase with a trailing space",
         .Password = secret + "-77x ",
         .Findings = {{F::Password, C::Doubtful, "pass phrase ends with a space"}}},
        {.Name = "WPA2 with 3 characters",
         .Password = "abc",
         .Security = 5,
         .Findings = {{F::Password, C::Doubtful,
                       "WPA2 (AES) needs a pass phrase of 8 to 30 characters, 3 given"}}},
        // Too long for the module, and so not judged against the mode too.
        {.Name = "WPA2 with 31 characters",
         .Password = secret + std::string(31 - secret.size(), 'x'),
         .Security = 5,
         .Findings = {{F::Password, C::Refused, "at most 30 characters, 31 given"}}},
        {.Name = "WPA2 with 30 characters",
         .Password = secret + std::string(30 - secret.size(), 'x'),
         .Security = 5},
        {.Name = "net mask 255.0.255.0",
         .Mask = TIpOctets{255, 0, 255, 0},
         .Findings = {{F::Mask, C::Warning, "mask 255.0.255.0 is not contiguous"}}},
    };
}

// The fields the case gives, in the order of TConfigurationField.
inline std::vector<TConfigurationField> ValueRuleFields(const TValueRuleCase& row) {
    std::vector<TConfigurationField> fields;
    const auto add = [&](bool given, TConfigurationField field) {
        if (given)
            fields.push_back(field);
    };
    add(row.Ssid.has_value(), TConfigurationField::Ssid);
    add(row.Password.has_value(), TConfigurationField::Password);
    add(row.Security.has_value(), TConfigurationField::Security);
    add(row.Mask.has_value(), TConfigurationField::Mask);
    return fields;
}

// What the module holds once the case's change is stored as given.
inline TZorvanWifiConfiguration ValueRuleResult(const TValueRuleCase& row) {
    TZorvanWifiConfiguration result = ValueRuleModule();
    if (row.Ssid)
        ValueRuleCodePage().FromUtf8(*row.Ssid, result.Ssid);
    if (row.Password)
        ValueRuleCodePage().FromUtf8(*row.Password, result.Password);
    result.Security = row.Security.value_or(result.Security);
    result.Mask = row.Mask.value_or(result.Mask);
    return result;
}

// The weightiest class among the case's findings; nothing for none.
inline std::optional<TFindingClass> WeightiestClass(const TValueRuleCase& row) {
    std::optional<TFindingClass> weightiest;
    for (const TExpectedFinding& finding : row.Findings)
        weightiest = std::min(weightiest.value_or(finding.Class), finding.Class);
    return weightiest;
}
