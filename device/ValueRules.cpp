#include "device/ValueRules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>

#include "device/SecurityModes.h"
#include "text/Unicode.h"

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
constexpr uint32_t kReplacementCharacter = 0xFFFD;
// The spaces beside U+0020 (Unicode's Zs), which a message could not show apart.
constexpr uint32_t kOtherSpaces[] = {0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
                                     0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009,
                                     0x200A, 0x202F, 0x205F, 0x3000};
// Beyond these a message says "and others".
constexpr size_t kMostCharactersNamed = 5;

bool IsHexDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// A character as a message shows it: itself, or its number where it would
// show as nothing or as a space.
std::string ShownCharacter(const std::string& utf8) {
    size_t pos = 0;
    uint32_t codePoint = 0;
    NextCodePoint(utf8, pos, codePoint);
    const bool invisible = IsControlCharacter(codePoint) || IsFormatCharacter(codePoint) ||
                           codePoint == kReplacementCharacter ||
                           std::find(std::begin(kOtherSpaces), std::end(kOtherSpaces), codePoint) !=
                               std::end(kOtherSpaces);
    if (!invisible)
        return utf8;
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(codePoint));
    return number;
}

// "č", "č and ř", "č, ř, š, ž, ť and others".
std::string CharacterList(const std::vector<std::string>& characters) {
    const size_t named = std::min(characters.size(), kMostCharactersNamed);
    std::string list;
    for (size_t i = 0; i < named; ++i) {
        const bool last = i + 1 == named && named == characters.size();
        list += i == 0 ? "" : (last ? " and " : ", ");
        list += ShownCharacter(characters[i]);
    }
    if (named < characters.size())
        list += " and others";
    return list;
}

std::string NoBytesReason(TConfigurationField field, const TUnstorableText& why,
                          const TCodePage& codePage) {
    const std::string name = FieldName(field);
    const std::string where = "a module with " + codePage.Title();
    if (FieldDescription(field).Secret)
        return name + ": a character of it cannot be stored on " + where +
               "; that code page has no byte for it";
    const bool one = why.Characters.size() == 1;
    return name + ": " + CharacterList(why.Characters) + " cannot be stored on " + where +
           "; that code page has no " + (one ? "byte for it" : "bytes for them");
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
                                                 const TCodePage& codePage, std::string& bytes) {
    TUnstorableText why;
    if (!codePage.FromUtf8(utf8, bytes, &why)) {
        if (!why.NotUtf8At)
            return NoBytesReason(field, why, codePage);
        const std::string name = FieldName(field);
        if (FieldDescription(field).Secret)
            return name + ": not UTF-8 text";
        char byte[8];
        std::snprintf(byte, sizeof byte, "\\x%02X",
                      static_cast<unsigned>(static_cast<uint8_t>(utf8[*why.NotUtf8At])));
        return name + ": the byte " + byte + " is not UTF-8";
    }
    return TextLengthProblem(field, bytes, codePage);
}

std::optional<std::string> TextLengthProblem(TConfigurationField field, const std::string& bytes,
                                             const TCodePage& codePage) {
    if (bytes.size() <= kConfigurationTextSize)
        return std::nullopt;
    const std::string most = std::to_string(kConfigurationTextSize);
    const std::string given = std::to_string(bytes.size());
    if (codePage.SingleByte())
        return FieldName(field) + ": at most " + most + " characters, " + given + " given";
    return FieldName(field) + ": at most " + most + " bytes in " + codePage.Title() + ", " + given +
           " given";
}

std::optional<std::string> DroppedTextProblem(TConfigurationField field, const std::string& bytes) {
    if (bytes.empty() || static_cast<uint8_t>(bytes.front()) > kMaxTrimmedByte)
        return std::nullopt;
    return FieldName(field) +
           " may not begin with a space or control character: the module drops them";
}

std::optional<TValueProblem> RefusedValue(const TZorvanWifiConfiguration& record,
                                          const TCodePage& codePage) {
    for (const TFieldDescription& description : kConfigurationFields) {
        if (description.Kind != TFieldKind::Text)
            continue;
        const std::string& text = FieldValue<std::string>(record, description);
        std::optional<std::string> problem = TextLengthProblem(description.Field, text, codePage);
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

std::optional<size_t> ControlCharacterPosition(const std::string& password,
                                               const TCodePage& codePage) {
    // A byte of 0x80..0x9F is a letter in many code pages (š in 1250): look
    // at the characters.
    const std::string text = codePage.ToUtf8(password);
    size_t pos = 0;
    for (size_t position = 0; pos < text.size(); ++position) {
        uint32_t codePoint = 0;
        NextCodePoint(text, pos, codePoint);
        if (IsControlCharacter(codePoint))
            return position;
    }
    return std::nullopt;
}

std::string ControlCharacterProblem(size_t position) {
    return "the pass phrase holds a control character (character " + std::to_string(position + 1) +
           "); a typing or copying mistake?";
}

std::vector<std::string> DoubtfulValues(const TZorvanWifiConfiguration& record,
                                        const TCodePage& codePage) {
    std::vector<std::string> doubts;
    if (const std::optional<size_t> position = ControlCharacterPosition(record.Password, codePage))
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
