#include "device/ValueRules.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "device/SecurityModes.h"
#include "text/Latin1.h"

namespace {

constexpr size_t kMinWpaPassphrase = 8;
constexpr size_t kMaxWpaPassphrase = 63;
constexpr uint8_t kOpenCode = 0;
constexpr uint8_t kFirstWpaCode = 3;
constexpr uint8_t kLastWpaCode = 7;
// WEP keys: 40 or 104 bits, as characters or as hex digits.
constexpr size_t kWepKeyCharacters[] = {5, 13};
constexpr size_t kWepKeyHexDigits[] = {10, 26};
constexpr unsigned kBitsPerOctet = 8;
constexpr uint8_t kFirstPrintableByte = 0x20;
constexpr uint8_t kDeleteByte = 0x7F;
constexpr uint8_t kLastC1ControlByte = 0x9F;

bool IsHexDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isxdigit(c) != 0; });
}

}  // namespace

std::string FieldKey(TConfigurationField field) {
    return std::string(FieldDescription(field).Key);
}

std::vector<std::string> FieldKeys(const std::vector<TConfigurationField>& fields) {
    std::vector<std::string> keys;
    std::transform(fields.begin(), fields.end(), std::back_inserter(keys), FieldKey);
    return keys;
}

std::string FieldName(TConfigurationField field) {
    return std::string(FieldDescription(field).Name);
}

std::optional<std::string> UnstorableTextProblem(TConfigurationField field, std::string_view utf8,
                                                 std::string& latin1) {
    const std::string name = FieldName(field);
    if (!Utf8ToLatin1(utf8, latin1))
        return name + ": " +
               (FieldDescription(field).Secret ? std::string()
                                               : FirstNonLatin1(utf8) + " cannot be stored; ") +
               "only Latin-1 characters (U+0000 to U+00FF) can be stored in a module";
    if (latin1.size() > kConfigurationTextSize)
        return name + ": at most " + std::to_string(kConfigurationTextSize) + " characters, " +
               std::to_string(latin1.size()) + " given";
    return std::nullopt;
}

std::optional<std::string> DroppedTextProblem(TConfigurationField field,
                                              const std::string& latin1) {
    if (latin1.empty() || static_cast<uint8_t>(latin1.front()) > kMaxTrimmedByte)
        return std::nullopt;
    return FieldName(field) +
           " may not begin with a space or control character: the module drops them";
}

std::optional<TValueProblem> RefusedValue(const TZorvanWifiConfiguration& record) {
    for (const TFieldDescription& description : kConfigurationFields) {
        if (description.Kind != TFieldKind::Text)
            continue;
        const std::string& text = FieldValue<std::string>(record, description);
        std::string latin1;
        std::optional<std::string> problem =
            UnstorableTextProblem(description.Field, Latin1ToUtf8(text), latin1);
        if (!problem)
            problem = DroppedTextProblem(description.Field, text);
        if (problem)
            return TValueProblem{description.Field, std::move(*problem)};
    }
    return std::nullopt;
}

std::optional<std::string> PassphraseProblem(uint8_t security, const std::string& password) {
    const std::string mode = SecurityModeText(security);
    if (security == kOpenCode || mode.empty())
        return std::nullopt;
    const size_t size = password.size();
    if (security >= kFirstWpaCode && security <= kLastWpaCode) {
        if (size >= kMinWpaPassphrase && size <= kMaxWpaPassphrase)
            return std::nullopt;
        return mode + " needs a pass phrase of " + std::to_string(kMinWpaPassphrase) + " to " +
               std::to_string(kMaxWpaPassphrase) + " characters, " +
               (size == 0 ? std::string("none is set") : std::to_string(size) + " given");
    }
    const bool characters = std::find(std::begin(kWepKeyCharacters), std::end(kWepKeyCharacters),
                                      size) != std::end(kWepKeyCharacters);
    const bool hex = std::find(std::begin(kWepKeyHexDigits), std::end(kWepKeyHexDigits), size) !=
                         std::end(kWepKeyHexDigits) &&
                     IsHexDigits(password);
    if (characters || hex)
        return std::nullopt;
    return mode + " needs a key of 5 or 13 characters or of 10 or 26 hex digits, " +
           (size == 0 ? std::string("none is set") : std::to_string(size) + " characters given");
}

std::optional<size_t> ControlCharacterPosition(const std::string& password) {
    const auto control = std::find_if(password.begin(), password.end(), [](char c) {
        const auto byte = static_cast<uint8_t>(c);
        return byte < kFirstPrintableByte || (byte >= kDeleteByte && byte <= kLastC1ControlByte);
    });
    if (control == password.end())
        return std::nullopt;
    return static_cast<size_t>(control - password.begin());
}

std::string ControlCharacterProblem(size_t position) {
    return "the pass phrase holds a control character (character " + std::to_string(position + 1) +
           "); a typing or copying mistake?";
}

std::vector<std::string> DoubtfulValues(const TZorvanWifiConfiguration& record) {
    std::vector<std::string> doubts;
    if (const std::optional<size_t> position = ControlCharacterPosition(record.Password))
        doubts.push_back(ControlCharacterProblem(*position));
    if (std::optional<std::string> problem = PassphraseProblem(record.Security, record.Password))
        doubts.push_back(std::move(*problem));
    return doubts;
}

bool IsContiguousMask(const TIpOctets& mask) {
    uint32_t bits = 0;
    for (const uint8_t octet : mask)
        bits = (bits << kBitsPerOctet) | octet;
    // Ones then zeros: the inverted mask plus one is a power of two (or zero).
    const uint32_t inverted = ~bits;
    return (inverted & (inverted + 1)) == 0;
}

std::vector<TConfigurationField> DifferingFields(const TZorvanWifiConfiguration& written,
                                                 const TZorvanWifiConfiguration& loaded) {
    std::vector<TConfigurationField> fields;
    for (const TFieldDescription& description : kConfigurationFields)
        if (!SameFieldValue(description.Field, written, loaded))
            fields.push_back(description.Field);
    return fields;
}
