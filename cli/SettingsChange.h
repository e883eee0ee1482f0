#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/Configuration.h"
#include "device/ConfigurationFields.h"
#include "device/ValueRules.h"

// Settings as the user gave them (command line, standard input, a file), in
// UTF-8, one per field of device/ConfigurationFields.h, each present only
// when given: a switch as "on" or "off", a security mode as item text or code.
struct TSettingsText {
    std::array<std::optional<std::string>, kConfigurationFieldCount> Values;
    // The code page a name or pass phrase is to be stored in, when its source
    // names one (an import file); nullptr: the run's.
    std::array<const TCodePage*, kConfigurationFieldCount> CodePages{};

    std::optional<std::string>& operator[](TConfigurationField field) {
        return Values[static_cast<size_t>(field)];
    }
    const std::optional<std::string>& operator[](TConfigurationField field) const {
        return Values[static_cast<size_t>(field)];
    }
};

// The fields a set or import writes, checked and in the module's own form
// (names and pass phrases as code page bytes): Values holds the given ones.
struct TSettingsChange {
    TZorvanWifiConfiguration Values;
    std::array<bool, kConfigurationFieldCount> Given{};
    // The code page of each given name and pass phrase.
    TFieldCodePages CodePages{};

    bool Has(TConfigurationField field) const { return Given[static_cast<size_t>(field)]; }
    void Give(TConfigurationField field) { Given[static_cast<size_t>(field)] = true; }
    // The given fields, in the order of TConfigurationField.
    std::vector<TConfigurationField> GivenFields() const;
};

// True when text gives at least one field.
bool HasAnyField(const TSettingsText& text);

// Fields of text override those of base.
TSettingsText Overlaid(const TSettingsText& base, const TSettingsText& text);

// Reads every given setting into the module's own form, before anything is
// sent: names and pass phrases as bytes of the code page their source names or
// else of codePage, refused when they cannot be stored at all
// (UnstorableTextProblem); the security mode is an item text or a code 0..7;
// a switch is "on" or "off" (any case); addresses must parse with TextToIp.
// Throws ECliError with TExitCode::Usage naming the first bad field. What the
// values themselves are worth is JudgeValues' to say.
TSettingsChange ValidateSettings(const TSettingsText& text, const TCodePage& codePage);

// Why findings keep a change from being written: the refused ones' reasons,
// or when there are none and not force, the doubtful ones' followed by
// " (or give --force)", each joined by "; ". Nothing when none do.
std::optional<std::string> WhyNotWritten(const std::vector<TValueFinding>& findings, bool force);

// Writes the given fields into configuration; the others stay.
void ApplySettings(const TSettingsChange& change, TZorvanWifiConfiguration& configuration);
