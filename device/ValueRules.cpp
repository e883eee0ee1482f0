/*
 * Judges configuration values against a table of rules and words each finding as a message.
 * JudgeValues walks kRules, lets Applies choose the rules that concern the fields being set, and
 * hands each check the code page of the rule's field. The checks in the table wrap the public
 * problem functions or decode the stored bytes into characters first. UnstorableTextProblem covers
 * the step from UTF-8 to code page bytes and ends in the same length test the table uses. Every
 * check returns nothing when the value passes, and no state is kept between calls.
 */
#include "device/ValueRules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>

#include "device/SecurityModes.h"
#include "text/Conversions.h"
#include "text/Unicode.h"

namespace {

constexpr size_t kMinWpaPassphrase = 8;
// WPA allows 63, but the record holds no more.
constexpr size_t kMaxWpaPassphrase = kConfigurationTextSize;
// These codes are indexes into kSecurityModeTexts. The two between open and the first WPA code, 1
// and 2, are the WEP modes, which PassphraseProblem reaches by elimination.
constexpr uint8_t kOpenCode = 0;
constexpr uint8_t kFirstWpaCode = 3;
constexpr uint8_t kLastWpaCode = 7;
// WEP keys: 40 or 104 bits, as characters or as hex digits.
constexpr size_t kWepKeyCharacters[] = {5, 13};
constexpr size_t kWepKeyHexDigits[] = {10, 26};
constexpr unsigned kBitsPerOctet = 8;
constexpr uint32_t kReplacementCharacter = 0xFFFD;
// The spaces beside U+0020 (Unicode's Zs): a message could not show them
// apart, and at the end of a box none shows at all.
constexpr uint32_t kOtherSpaces[] = {0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
                                     0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009,
                                     0x200A, 0x202F, 0x205F, 0x3000};
// Beyond these a message says "and others".
constexpr size_t kMostCharactersNamed = 5;

// True for empty text, so the caller has to test the size as well. The unsigned char parameter
// matters: isxdigit is undefined for the negative values that bytes from 0x80 on take where char
// is signed.
bool IsHexDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isxdigit(c) != 0; });
}

bool IsSpace(uint32_t codePoint) {
    return codePoint == ' ' || std::find(std::begin(kOtherSpaces), std::end(kOtherSpaces),
                                         codePoint) != std::end(kOtherSpaces);
}

// A character as a message shows it: itself, or its number where it would
// show as nothing or as a space.
std::string ShownCharacter(const std::string& utf8) {
    // Only the first code point is examined, so the argument should be a single character. A
    // no-break space comes back as "U+00A0", while an ordinary space is returned as it is.
    size_t pos = 0;
    uint32_t codePoint = 0;
    NextCodePoint(utf8, pos, codePoint);
    const bool invisible = IsControlCharacter(codePoint) || IsFormatCharacter(codePoint) ||
                           codePoint == kReplacementCharacter ||
                           (codePoint != ' ' && IsSpace(codePoint));
    if (!invisible)
        return utf8;
    // The longest Unicode number, "U+10FFFF", takes 9 bytes with its terminator.
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(codePoint));
    return number;
}

// "č", "č and ř", "č, ř, š, ž, ť and others".
std::string CharacterList(const std::vector<std::string>& characters) {
    const size_t named = std::min(characters.size(), kMostCharactersNamed);
    std::string list;
    for (size_t i = 0; i < named; ++i) {
        // The word "and" may join the final item only when nothing is left out. With seven
        // characters the fifth still gets a comma, because "and others" closes the list.
        const bool last = i + 1 == named && named == characters.size();
        list += i == 0 ? "" : (last ? " and " : ", ");
        list += ShownCharacter(characters[i]);
    }
    if (named < characters.size())
        list += " and others";
    return list;
}

// For a secret field the message leaves out the offending characters, since naming them would
// reveal part of the pass phrase.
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

// Keeps the order and any duplicates of the given fields.
std::vector<std::string> FieldKeys(const std::vector<TConfigurationField>& fields) {
    std::vector<std::string> keys;
    std::transform(fields.begin(), fields.end(), std::back_inserter(keys), FieldKey);
    return keys;
}

std::string FieldName(TConfigurationField field) {
    return std::string(FieldDescription(field).Name);
}

// On success bytes holds the converted text, and it does so too when the only problem is its
// length, because the length can be judged only after conversion.
std::optional<std::string> UnstorableTextProblem(TConfigurationField field, std::string_view utf8,
                                                 const TCodePage& codePage, std::string& bytes) {
    TUnstorableText why;
    if (!codePage.FromUtf8(utf8, bytes, &why)) {
        // Without a NotUtf8At offset the input was well-formed, and the conversion failed because
        // the code page lacks some of its characters.
        if (!why.NotUtf8At)
            return NoBytesReason(field, why, codePage);
        const std::string name = FieldName(field);
        if (FieldDescription(field).Secret)
            return name + ": not UTF-8 text";
        char byte[8];
        // The cast through uint8_t prevents sign extension: where char is signed, the byte 0xE8
        // would otherwise print as FFFFFFE8 and be cut off by the buffer.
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
    // On a single-byte code page the byte count equals the character count, so the message can
    // speak of characters. On others a character may take several bytes, and only a byte count is
    // accurate.
    if (codePage.SingleByte())
        return FieldName(field) + ": at most " + most + " characters, " + given + " given";
    return FieldName(field) + ": at most " + most + " bytes in " + codePage.Title() + ", " + given +
           " given";
}

std::optional<std::string> DroppedTextProblem(TConfigurationField field, const std::string& bytes) {
    // Only the first byte decides. Without the unsigned cast, a letter stored as 0x8A would be
    // negative where char is signed and would pass for a trimmed byte.
    if (bytes.empty() || static_cast<uint8_t>(bytes.front()) > kMaxTrimmedByte)
        return std::nullopt;
    return FieldName(field) +
           " may not begin with a space or control character: the module drops them";
}

std::optional<std::string> PassphraseProblem(uint8_t security, const std::string& password) {
    const std::string mode = SecurityModeText(security);
    // Open mode needs no key, and a code outside the table has no known rule, so neither is
    // judged, whatever the password holds.
    if (security == kOpenCode || mode.empty())
        return std::nullopt;
    // The size is in stored bytes, not in characters as the user typed them.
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
    // Length alone is not enough here: ten characters pass as "12345ABCDE" but not as
    // "12345ABCDZ". Keys of 5 or 13 bytes may hold anything.
    const bool hex = std::find(std::begin(kWepKeyHexDigits), std::end(kWepKeyHexDigits), size) !=
                         std::end(kWepKeyHexDigits) &&
                     IsHexDigits(password);
    if (characters || hex)
        return std::nullopt;
    return mode + " needs a key of 5 or 13 characters or of 10 or 26 hex digits, " +
           (size == 0 ? std::string("none is set") : std::to_string(size) + " characters given");
}

bool IsContiguousMask(const TIpOctets& mask) {
    uint32_t bits = 0;
    for (const uint8_t octet : mask)
        bits = (bits << kBitsPerOctet) | octet;
    // Ones then zeros: the inverted mask plus one is a power of two (or zero).
    const uint32_t inverted = ~bits;
    return (inverted & (inverted + 1)) == 0;
}

namespace {

// The field must be one held as a std::string; the rules that call this are listed only for Ssid
// and Password.
const std::string& Text(TConfigurationField field, const TZorvanWifiConfiguration& values) {
    return FieldValue<std::string>(values, FieldDescription(field));
}

// A byte of 0x80..0x9F is a letter in many code pages (š in 1250), so the
// rules look at characters; a byte the code page leaves undefined comes as a
// control character, as Windows maps it.
std::vector<uint32_t> Characters(const std::string& bytes, const TCodePage& codePage) {
    const std::string text = codePage.ToUtf8(bytes);
    std::vector<uint32_t> characters;
    size_t pos = 0;
    while (pos < text.size()) {
        uint32_t codePoint = kReplacementCharacter;
        // A failed decode still adds one entry, and the extra step moves past the bad byte.
        if (!NextCodePoint(text, pos, codePoint))
            ++pos;
        characters.push_back(codePoint);
    }
    return characters;
}

std::string Spaces(size_t count) {
    return count == 1 ? std::string("a space") : std::to_string(count) + " spaces";
}

constexpr char kLikelyMistake[] = "; a typing or copying mistake?";

using TRuleCheck = std::optional<std::string> (*)(TConfigurationField field,
                                                  const TZorvanWifiConfiguration& values,
                                                  const TCodePage* codePage);

// This check and the two that decode characters dereference the code page, so the entries for Ssid
// and Password must not be null when their rules run. The remaining checks ignore it.
std::optional<std::string> TooLong(TConfigurationField field,
                                   const TZorvanWifiConfiguration& values,
                                   const TCodePage* codePage) {
    return TextLengthProblem(field, Text(field, values), *codePage);
}

std::optional<std::string> Dropped(TConfigurationField field,
                                   const TZorvanWifiConfiguration& values, const TCodePage*) {
    return DroppedTextProblem(field, Text(field, values));
}

// A line break or a tab is stored as given but never shows in a box.
std::optional<std::string> ControlCharacterInside(TConfigurationField field,
                                                  const TZorvanWifiConfiguration& values,
                                                  const TCodePage* codePage) {
    const std::vector<uint32_t> characters = Characters(Text(field, values), *codePage);
    const auto control = std::find_if(characters.begin(), characters.end(), IsControlCharacter);
    if (control == characters.end())
        return std::nullopt;
    // Counts decoded characters from zero, hence the added one in the message. Only the first
    // control character is reported.
    const auto position = static_cast<size_t>(control - characters.begin());
    return "the " + FieldName(field) + " holds a control character (character " +
           std::to_string(position + 1) + ")" + kLikelyMistake;
}

// What `echo secret | zorvan-wifi ...` leaves in cmd, and a paste often
// brings: spaces nobody sees.
std::optional<std::string> SpaceAtAnEnd(TConfigurationField field,
                                        const TZorvanWifiConfiguration& values,
                                        const TCodePage* codePage) {
    const std::vector<uint32_t> characters = Characters(Text(field, values), *codePage);
    const auto first = std::find_if_not(characters.begin(), characters.end(), IsSpace);
    const auto leading = static_cast<size_t>(first - characters.begin());
    const std::string the = "the " + FieldName(field);
    // Returning here keeps a text of three spaces from being reported as both beginning and ending
    // with three. Empty text has no leading spaces, goes on, and yields no finding.
    if (leading > 0 && leading == characters.size())
        return the + " is nothing but " + Spaces(leading) + kLikelyMistake;
    const auto last = std::find_if_not(characters.rbegin(), characters.rend(), IsSpace);
    const auto trailing = static_cast<size_t>(last - characters.rbegin());
    if (leading == 0 && trailing == 0)
        return std::nullopt;
    std::string ends;
    // One space before the text and two after it give "begins with a space and ends with 2
    // spaces".
    if (leading > 0)
        ends = "begins with " + Spaces(leading);
    if (trailing > 0)
        ends += (ends.empty() ? "" : " and ") + std::string("ends with ") + Spaces(trailing);
    return the + " " + ends + kLikelyMistake;
}

// Reads two fields but reports on the password, even when the security mode is the one being set.
std::optional<std::string> PassphraseForMode(TConfigurationField,
                                             const TZorvanWifiConfiguration& values,
                                             const TCodePage*) {
    return PassphraseProblem(values.Security, values.Password);
}

std::optional<std::string> NonContiguousMask(TConfigurationField,
                                             const TZorvanWifiConfiguration& values,
                                             const TCodePage*) {
    if (IsContiguousMask(values.Mask))
        return std::nullopt;
    return "net mask " + IpToText(values.Mask) +
           " is not contiguous (its one bits are not one run from the left)";
}

struct TRule {
    // The field a finding is about, and another one the rule reads.
    TConfigurationField Field;
    // Empty for a rule that depends on its own field alone. A rule that reads a second field must
    // name it here, or changing that field would not trigger the rule.
    std::optional<TConfigurationField> AlsoReads;
    // Refused also affects control flow: JudgeValues then skips the field's later rules, which
    // Doubtful and Warning do not cause.
    TFindingClass Class;
    TRuleCheck Check;
};

using F = TConfigurationField;
using C = TFindingClass;

// In the order of the fields, each field's weightiest first.
const TRule kRules[] = {
    {F::Ssid, std::nullopt, C::Refused, TooLong},
    {F::Ssid, std::nullopt, C::Refused, Dropped},
    {F::Ssid, std::nullopt, C::Doubtful, ControlCharacterInside},
    {F::Ssid, std::nullopt, C::Doubtful, SpaceAtAnEnd},
    {F::Password, std::nullopt, C::Refused, TooLong},
    {F::Password, std::nullopt, C::Refused, Dropped},
    {F::Password, std::nullopt, C::Doubtful, ControlCharacterInside},
    {F::Password, std::nullopt, C::Doubtful, SpaceAtAnEnd},
    {F::Password, F::Security, C::Doubtful, PassphraseForMode},
    {F::Mask, std::nullopt, C::Warning, NonContiguousMask},
};

// SetFieldsOnly and HeldFieldsToo split what Every selects into two parts without overlap. If sets
// holds Password but not Security, the pass phrase rule runs under HeldFieldsToo and not under
// SetFieldsOnly; with both set it is the reverse.
bool Applies(const TRule& rule, const std::vector<TConfigurationField>& sets, TRuleScope scope) {
    const auto set = [&](TConfigurationField field) {
        return std::find(sets.begin(), sets.end(), field) != sets.end();
    };
    const bool fieldSet = set(rule.Field);
    // A rule on one field copies fieldSet, so the two flags never differ and HeldFieldsToo never
    // selects it.
    const bool otherSet = rule.AlsoReads ? set(*rule.AlsoReads) : fieldSet;
    if (!fieldSet && !otherSet)
        return false;
    switch (scope) {
        case TRuleScope::Every:
            return true;
        case TRuleScope::SetFieldsOnly:
            return fieldSet && otherSet;
        case TRuleScope::HeldFieldsToo:
            return !(fieldSet && otherSet);
    }
    return false;
}

}  // namespace

// The entries are pointers to the caller's object, so codePage must outlive the returned array.
TFieldCodePages SameCodePage(const TCodePage& codePage) {
    TFieldCodePages codePages;
    codePages.fill(&codePage);
    return codePages;
}

std::vector<TValueFinding> JudgeValues(const TZorvanWifiConfiguration& values,
                                       const std::vector<TConfigurationField>& sets,
                                       TRuleScope scope, const TFieldCodePages& codePages) {
    std::vector<TValueFinding> findings;
    // Looks only at findings of this call, so a refusal found under one scope does not silence
    // rules run in another call.
    const auto refused = [&](TConfigurationField field) {
        return std::any_of(findings.begin(), findings.end(), [&](const TValueFinding& finding) {
            return finding.Field == field && finding.Class == TFindingClass::Refused;
        });
    };
    // The order of kRules matters: a password that is too long is refused by its first rule, and
    // its other rules, the pass phrase one included, are skipped. Rules for other fields still
    // run.
    for (const TRule& rule : kRules) {
        if (!Applies(rule, sets, scope) || refused(rule.Field))
            continue;
        // The field's enumerator value serves as the index into codePages, so the array has to be
        // laid out in enumerator order.
        if (std::optional<std::string> reason =
                rule.Check(rule.Field, values, codePages[static_cast<size_t>(rule.Field)]))
            findings.push_back({rule.Field, rule.Class, std::move(*reason)});
    }
    return findings;
}

// The result follows the order of kConfigurationFields and is empty when every listed field
// matches.
std::vector<TConfigurationField> DifferingFields(const TZorvanWifiConfiguration& written,
                                                 const TZorvanWifiConfiguration& loaded) {
    std::vector<TConfigurationField> fields;
    for (const TFieldDescription& description : kConfigurationFields)
        if (!SameFieldValue(description.Field, written, loaded))
            fields.push_back(description.Field);
    return fields;
}
