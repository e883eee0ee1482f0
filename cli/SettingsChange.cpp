/*
 * Turns settings given as text into checked values in the module's form, and copies them into a
 * configuration. Overlaid merges two sources while they are still text, ValidateSettings converts
 * field by field, and ApplySettings copies just the fields marked as given, so the others keep
 * what the configuration held. A bad field throws through Reject, so a partly filled change is
 * never returned. WhyNotWritten works on findings about the values instead, and gives the reason
 * to hold back a write.
 */
#include "cli/SettingsChange.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "cli/CliError.h"
#include "cli/SecurityMode.h"
#include "cli/TextEncoding.h"

namespace {

[[noreturn]] void Reject(const std::string& message) {
    throw ECliError(TExitCode::Usage, message);
}

std::string Lowered(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// named: the code page was the source's, not the run's.
std::string ValidateStoredText(TConfigurationField field, const std::string& utf8,
                               const TCodePage& codePage, bool named) {
    // Receives the text encoded in codePage, and is returned only when no problem is reported.
    std::string bytes;
    if (std::optional<std::string> problem = UnstorableTextProblem(field, utf8, codePage, bytes))
        Reject(*problem +
               (named ? " (the input file's \"codePage\"; Latin-1 when it names none)" : ""));
    return bytes;
}

TIpOctets ValidateAddress(TConfigurationField field, const std::string& text) {
    TIpOctets octets{};
    if (!TextToIp(octets, text))
        Reject("invalid " + FieldName(field) + " '" + QuotedValue(text) + "': " + kAddressForm);
    return octets;
}

uint8_t ValidateSecurity(const std::string& text) {
    uint8_t code = 0;
    if (!ParseSecurityMode(text, code))
        Reject("unknown security mode '" + QuotedValue(text) +
               "': give a code 0 to 7 or a name such as wpa2aes (see zorvan-wifi --help)");
    return code;
}

bool ValidateSwitch(TConfigurationField field, const std::string& text) {
    // The lowered copy serves the comparison alone, so "ON" is accepted and a refused value is
    // quoted as it was typed.
    const std::string value = Lowered(text);
    if (value != kSwitchOn && value != kSwitchOff)
        Reject(FieldName(field) + " must be " + kSwitchOn + " or " + kSwitchOff + ", not '" +
               QuotedValue(text) + "'");
    return value == kSwitchOn;
}

}  // namespace

bool HasAnyField(const TSettingsText& text) {
    return std::any_of(text.Values.begin(), text.Values.end(),
                       [](const std::optional<std::string>& value) { return value.has_value(); });
}

TSettingsText Overlaid(const TSettingsText& base, const TSettingsText& text) {
    TSettingsText result = base;
    for (size_t i = 0; i < kConfigurationFieldCount; ++i)
        if (text.Values[i]) {
            result.Values[i] = text.Values[i];
            // The code page travels with its value, even when null: keeping base's page would
            // store the overriding text in the page named by the source it replaced.
            result.CodePages[i] = text.CodePages[i];
        }
    return result;
}

TSettingsChange ValidateSettings(const TSettingsText& text, const TCodePage& codePage) {
    TSettingsChange change;
    for (const TFieldDescription& field : kConfigurationFields) {
        const std::optional<std::string>& given = text[field.Field];
        // An absent field stays unmarked, but one given as empty text still goes through its
        // conversion.
        if (!given)
            continue;
        switch (field.Kind) {
            case TFieldKind::Text: {
                const TCodePage* named = text.CodePages[static_cast<size_t>(field.Field)];
                const TCodePage& storedIn = named != nullptr ? *named : codePage;
                FieldValue<std::string>(change.Values, field) =
                    ValidateStoredText(field.Field, *given, storedIn, named != nullptr);
                // This keeps a pointer, not a copy, so codePage and the pages that text points to
                // must outlive the returned change.
                change.CodePages[static_cast<size_t>(field.Field)] = &storedIn;
                break;
            }
            case TFieldKind::Security:
                FieldValue<uint8_t>(change.Values, field) = ValidateSecurity(*given);
                break;
            case TFieldKind::Switch:
                FieldValue<bool>(change.Values, field) = ValidateSwitch(field.Field, *given);
                break;
            case TFieldKind::Address:
                FieldValue<TIpOctets>(change.Values, field) = ValidateAddress(field.Field, *given);
                break;
        }
        // Reached only when the conversion did not throw, so a field marked here has its checked
        // value in Values.
        change.Give(field.Field);
    }
    return change;
}

std::vector<TConfigurationField> TSettingsChange::GivenFields() const {
    std::vector<TConfigurationField> fields;
    for (const TFieldDescription& field : kConfigurationFields)
        if (Has(field.Field))
            fields.push_back(field.Field);
    return fields;
}

// With A refused and B doubtful the result is "A". With B and C both doubtful it is "B; C (or give
// --force)", or nothing when force is set.
std::optional<std::string> WhyNotWritten(const std::vector<TValueFinding>& findings, bool force) {
    std::string refused;
    std::string doubtful;
    for (const TValueFinding& finding : findings)
        if (finding.Class == TFindingClass::Refused)
            refused += (refused.empty() ? "" : "; ") + finding.Reason;
        else if (finding.Class == TFindingClass::Doubtful && !force)
            doubtful += (doubtful.empty() ? "" : "; ") + finding.Reason;
    // --force would not help: the doubts can wait until the refusals are mended.
    if (!refused.empty())
        return refused;
    if (!doubtful.empty())
        return doubtful + " (or give --force)";
    return std::nullopt;
}

void ApplySettings(const TSettingsChange& change, TZorvanWifiConfiguration& configuration) {
    // Fields not given hold no user value in change.Values, so copying them would overwrite
    // settings meant to stay.
    for (const TFieldDescription& field : kConfigurationFields)
        if (change.Has(field.Field))
            CopyFieldValue(field.Field, change.Values, configuration);
}
