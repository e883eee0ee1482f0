// Feeds arbitrary bytes to the text parsers and checks the properties the rest
// of the program relies on: failures leave outputs as promised, and every
// printed address reads back to the same octets.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "text/Conversions.h"

namespace {

// The outputs start from recognisable values, so a parser that writes to one while refusing its
// input is noticed.
constexpr uint8_t kUntouchedByte = 0xA5;
constexpr int kNibbleBits = 4;
constexpr unsigned kLowNibbleMask = 0x0F;
constexpr TIpOctets kUntouchedIp = {1, 2, 3, 4};
constexpr TMacOctets kUntouchedMac = {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02};
const char* const kSeparators[] = {"-", ":", ""};

// Unlike assert, this still stops the run when NDEBUG is defined.
void Require(bool property) {
    if (!property)
        __builtin_trap();
}

std::string UpperCase(const std::string& text) {
    std::string upper = text;
    // The cast to unsigned char matters because toupper is undefined for negative values other
    // than EOF.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The separator goes only between bytes: 0x0A and 0xFF with "-" give "0A-FF".
std::string ToHex(const std::string& bytes, const std::string& separator) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t index = 0; index < bytes.size(); ++index) {
        if (index > 0)
            text += separator;
        const auto byte = static_cast<unsigned char>(bytes[index]);
        text += kDigits[byte >> kNibbleBits];
        text += kDigits[byte & kLowNibbleMask];
    }
    return text;
}

// StrToByte must accept exactly what StrToInt32 reads as 0 to 255. So 255 passes, while 256 and -1
// are refused and leave the value as it was.
void CheckStrToByte(const std::string& text) {
    uint8_t value = kUntouchedByte;
    const bool ok = StrToByte(text, value);
    int32_t number = 0;
    const bool isNumber = StrToInt32(text, number);
    Require(ok == (isNumber && number >= 0 && number <= std::numeric_limits<uint8_t>::max()));
    Require(ok ? value == number : value == kUntouchedByte);
}

// Here a refusal must zero the octets, whereas StrToByte and TextToMac leave theirs alone. After a
// success the octets are compared, not the text.
void CheckIp(const std::string& text) {
    TIpOctets octets = kUntouchedIp;
    if (!TextToIp(octets, text)) {
        Require(octets == TIpOctets{});
        return;
    }
    TIpOctets again = kUntouchedIp;
    Require(TextToIp(again, IpToText(octets)));
    Require(again == octets);
}

void CheckHex(const std::string& text, const std::string& separator) {
    std::string bytes;
    if (!HexToBytes(text, bytes, separator))
        return;
    const size_t unit = separator.size() + 2;
    // With one more separator added, each byte takes unit characters: "0A-FF" gives (5 + 1) / 3 =
    // 2. Empty text is handled apart, since a lone separator would leave a remainder.
    const size_t expected = text.empty() ? 0 : (text.size() + separator.size()) / unit;
    Require(text.empty() || (text.size() + separator.size()) % unit == 0);
    Require(bytes.size() == expected);
    Require(ToHex(bytes, separator) == UpperCase(text));
}

// An accepted address must print as the input did, apart from letter case, with the same
// separator.
void CheckMac(const std::string& text, const std::string& separator) {
    TMacOctets octets = kUntouchedMac;
    if (!TextToMac(octets, text, separator)) {
        Require(octets == kUntouchedMac);
        return;
    }
    const std::string printed = MacToText(octets, separator);
    Require(printed == UpperCase(text));
    TMacOctets again = kUntouchedMac;
    Require(TextToMac(again, printed, separator));
    Require(again == octets);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckStrToByte(text);
    CheckIp(text);
    // The empty separator covers digits that run together.
    for (const char* separator : kSeparators) {
        CheckHex(text, separator);
        CheckMac(text, separator);
    }
    return 0;
}
