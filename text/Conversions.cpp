/*
 * Turns padded fields, numbers, hex bytes and network addresses from text into values and back.
 * The integer reader skips spaces, takes one sign, picks hex or decimal by prefix and hands the
 * digits to a helper that builds an unsigned pattern; the byte reader narrows its result, and the
 * IPv4 reader calls that for each part it splits off. The MAC reader instead rests on the hex pair
 * decoder. Failure travels back up as false, and the number readers assign their result as the
 * last step, so a caller's variable survives bad input.
 */
#include "text/Conversions.h"

#include <cstddef>
#include <string_view>
#include <utility>

namespace {

constexpr char kSpace = ' ';
constexpr char kMinusSign = '-';
constexpr char kPlusSign = '+';
constexpr char kDollarHexPrefix = '$';
constexpr char kLowerHexMark = 'x';
constexpr char kUpperHexMark = 'X';
constexpr char kZeroDigit = '0';
// Eight hex digits fill the 32 bits of the result exactly.
constexpr int kMaxSignificantHexDigits = 8;
constexpr uint32_t kHexRadix = 16;
constexpr uint64_t kDecimalRadix = 10;
constexpr uint64_t kMaxPositiveMagnitude = 2147483647;
constexpr uint64_t kMaxNegativeMagnitude = 2147483648;
constexpr uint8_t kMaxByte = 255;
constexpr size_t kHexPairLength = 2;
constexpr char kUpperHexDigits[] = "0123456789ABCDEF";
constexpr char kIpSeparator[] = ".";

// -1 for anything but 0-9, A-F, a-f.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// Tests the two-character form first, so "0x1F" loses both characters. A lone "0" or "07" has no
// prefix and is read as decimal. A bare "$" or "0x" still counts as a prefix; ReadHexBits then
// refuses the empty digits.
size_t HexPrefixLength(std::string_view text) {
    if (text.size() >= 2 && text[0] == kZeroDigit &&
        (text[1] == kLowerHexMark || text[1] == kUpperHexMark))
        return 2;
    if (!text.empty() &&
        (text[0] == kDollarHexPrefix || text[0] == kLowerHexMark || text[0] == kUpperHexMark))
        return 1;
    return 0;
}

// The digits as an unsigned 32-bit pattern; leading zeros are free so that a
// zero-padded pattern still fits.
bool ReadHexBits(std::string_view digits, uint32_t& bits) {
    if (digits.empty())
        return false;
    uint32_t result = 0;
    int significant = 0;
    for (char c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return false;
        // Zeros before the first other digit don't count towards the eight: "$0000000001" has ten
        // digits and gives 1. A text of zeros alone leaves result at 0 and succeeds.
        if (significant == 0 && digit == 0)
            continue;
        // A ninth significant digit would push the top four bits out of the 32-bit result, so it
        // is an error rather than a silent wrap.
        if (++significant > kMaxSignificantHexDigits)
            return false;
        result = result * kHexRadix + static_cast<uint32_t>(digit);
    }
    bits = result;
    return true;
}

// Stops as soon as the magnitude passes limit, so the 64-bit sum never wraps.
bool ReadDecimalMagnitude(std::string_view digits, uint64_t limit, uint32_t& magnitude) {
    if (digits.empty())
        return false;
    uint64_t result = 0;
    for (char c : digits) {
        if (!IsDecimalDigit(c))
            return false;
        // result is at most limit here, so the new sum is at most limit * 10 + 9, about 21 billion
        // with the limits used in this file.
        result = result * kDecimalRadix + static_cast<uint64_t>(c - '0');
        if (result > limit)
            return false;
    }
    magnitude = static_cast<uint32_t>(result);
    return true;
}

// First hex digit of the pair at position, times 16, plus the second.
bool ReadHexPair(const std::string& text, size_t position, char& byte) {
    // Doesn't check the range itself: position + 1 must lie inside text, which the length test in
    // HexToBytes guarantees.
    const int high = HexDigitValue(text[position]);
    const int low = HexDigitValue(text[position + 1]);
    if (high < 0 || low < 0)
        return false;
    byte = static_cast<char>(high * static_cast<int>(kHexRadix) + low);
    return true;
}

}  // namespace

std::string PadLeft(const std::string& text, char fill, int32_t width, bool cut) {
    // Must come before the cast below: a negative width turned into size_t would be a huge field
    // to fill.
    if (width <= 0)
        return cut ? std::string() : text;
    const size_t field = static_cast<size_t>(width);
    if (text.size() < field)
        return std::string(field - text.size(), fill) + text;
    // Keeps the tail: "12345" cut to width 3 gives "345", where PadRight gives "123".
    if (text.size() > field && cut)
        return text.substr(text.size() - field);
    return text;
}

std::string PadRight(const std::string& text, char fill, int32_t width, bool cut) {
    if (width <= 0)
        return cut ? std::string() : text;
    const size_t field = static_cast<size_t>(width);
    if (text.size() < field)
        return text + std::string(field - text.size(), fill);
    if (cut)
        return text.substr(0, field);
    return text;
}

// text is taken by value, so left or right can name the caller's own variable. TextToIp relies on
// this when it splits remaining into part and remaining.
bool SplitAt(std::string text, std::string& left, std::string& right,
             const std::string& separator) {
    if (text.empty()) {
        left.clear();
        right.clear();
        return false;
    }
    const size_t at = separator.empty() ? std::string::npos : text.find(separator);
    if (at == std::string::npos) {
        left = std::move(text);
        right.clear();
        return true;
    }
    // The right part has to be copied out before resize drops it. Both outputs are assigned after
    // the last use of separator.
    std::string after = text.substr(at + separator.size());
    text.resize(at);
    left = std::move(text);
    right = std::move(after);
    return true;
}

bool HexToBytes(const std::string& text, std::string& bytes, const std::string& separator) {
    bytes.clear();
    // An empty text needs its own answer: with a separator of one character the length test below
    // would see 1 % 3 and fail.
    if (text.empty())
        return true;
    // One more separator behind the last pair would make the text a whole
    // number of pair-plus-separator units; this also covers adjacent pairs.
    const size_t stride = kHexPairLength + separator.size();
    // For "00-1A-2B" and "-" this is 8 + 1 = 9, with a stride of 3, so three pairs. "00-1A-" gives
    // 7 and is refused, so a trailing separator is not accepted.
    const size_t completed = text.size() + separator.size();
    if (completed % stride != 0)
        return false;
    const size_t count = completed / stride;
    bytes.reserve(count);
    for (size_t index = 0; index < count; ++index) {
        const size_t position = index * stride;
        char byte = 0;
        if (!ReadHexPair(text, position, byte))
            return false;
        bytes.push_back(byte);
        const bool last = index + 1 == count;
        // The last pair has no separator behind it to compare. With an empty separator the
        // comparison covers no characters and succeeds.
        if (!last && text.compare(position + kHexPairLength, separator.size(), separator) != 0)
            return false;
    }
    return true;
}

bool StrToInt32(const std::string& text, int32_t& value) {
    std::string_view rest = text;
    const size_t firstNonSpace = rest.find_first_not_of(kSpace);
    if (firstNonSpace == std::string_view::npos)
        return false;
    rest.remove_prefix(firstNonSpace);

    bool negative = false;
    // Only one sign is removed, so "--5" fails later at the second "-", and "- 5" at the space.
    // After a lone sign rest is empty, which the decimal reader refuses.
    if (rest.front() == kMinusSign || rest.front() == kPlusSign) {
        negative = rest.front() == kMinusSign;
        rest.remove_prefix(1);
    }

    uint32_t bits = 0;
    const size_t prefixLength = HexPrefixLength(rest);
    if (prefixLength > 0) {
        if (!ReadHexBits(rest.substr(prefixLength), bits))
            return false;
    } else {
        // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not.
        // Hex input skips this limit, since it is a bit pattern and not a magnitude.
        const uint64_t limit = negative ? kMaxNegativeMagnitude : kMaxPositiveMagnitude;
        if (!ReadDecimalMagnitude(rest, limit, bits))
            return false;
    }
    // Unsigned arithmetic wraps where signed negation of INT32_MIN would not.
    if (negative)
        bits = 0u - bits;
    // Patterns from 0x80000000 up come out negative. "-$FFFFFFFF" was negated to 1 just above,
    // while "-$80000000" negates to itself and stays the smallest integer.
    value = static_cast<int32_t>(bits);
    return true;
}

bool StrToByte(const std::string& text, uint8_t& value) {
    int32_t number = 0;
    // The range is tested on the signed number before narrowing; otherwise "256" would become 0
    // and "-1" 255. Every form StrToInt32 reads is accepted, so "$FF" gives 255.
    if (!StrToInt32(text, number) || number < 0 || number > kMaxByte)
        return false;
    value = static_cast<uint8_t>(number);
    return true;
}

bool TextToIp(TIpOctets& octets, const std::string& text) {
    TIpOctets parsed{};
    std::string remaining = text;
    std::string part;
    bool ok = true;
    for (size_t index = 0; ok && index + 1 < parsed.size(); ++index)
        ok = SplitAt(remaining, part, remaining, kIpSeparator) && StrToByte(part, parsed[index]);
    // The last number takes the whole rest, so a fifth part fails here.
    ok = ok && StrToByte(remaining, parsed.back());
    // octets is written once, from the local copy, so a failure at the third number doesn't leave
    // the first two behind.
    octets = ok ? parsed : TIpOctets{};
    return ok;
}

std::string IpToText(const TIpOctets& octets) {
    std::string text;
    for (size_t index = 0; index < octets.size(); ++index) {
        if (index > 0)
            text += kIpSeparator;
        text += std::to_string(octets[index]);
    }
    return text;
}

bool TextToMac(TMacOctets& octets, const std::string& text, const std::string& separator) {
    std::string bytes;
    // The size is checked before octets is touched; the loop below can then index bytes by the
    // octet count.
    if (!HexToBytes(text, bytes, separator) || bytes.size() != octets.size())
        return false;
    for (size_t index = 0; index < octets.size(); ++index)
        octets[index] = static_cast<uint8_t>(bytes[index]);
    return true;
}

std::string MacToText(const TMacOctets& octets, const std::string& separator) {
    std::string text;
    // Counts one separator more than is written, which only makes the reservation slightly larger.
    text.reserve(octets.size() * (kHexPairLength + separator.size()));
    for (size_t index = 0; index < octets.size(); ++index) {
        if (index > 0)
            text += separator;
        // The high digit comes first, as ReadHexPair expects: 26 is 1 * 16 + 10 and gives "1A".
        text += kUpperHexDigits[octets[index] / kHexRadix];
        text += kUpperHexDigits[octets[index] % kHexRadix];
    }
    return text;
}
