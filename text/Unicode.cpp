/*
 * Decodes and encodes UTF-8 one character at a time and builds the wide-string, file-path and
 * stream-cutting helpers on that. NextCodePoint is the strict reader, and AppendUtf8 the writer
 * that replaces what can't be encoded. The wide conversions loop over these two and add surrogate
 * pairs where wchar_t has 16 bits. The table of lead bytes is shared by the decoder and
 * WholeUtf8Length, so both agree on how long a sequence should be.
 */
#include "text/Unicode.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

namespace {

constexpr uint32_t kLastOneByte = 0x7F;
constexpr uint32_t kLastTwoByte = 0x7FF;
constexpr uint32_t kLastThreeByte = 0xFFFF;
constexpr uint32_t kLastCodePoint = 0x10FFFF;
constexpr uint32_t kFirstPrintable = 0x20;
constexpr uint32_t kDelete = 0x7F;
constexpr uint32_t kLastC1Control = 0x9F;
constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kFirstSurrogate = 0xD800;
constexpr uint32_t kFirstLowSurrogate = 0xDC00;
constexpr uint32_t kLastSurrogate = 0xDFFF;
constexpr uint32_t kSurrogateBase = 0x10000;
constexpr int kSurrogateShift = 10;
constexpr uint32_t kSurrogateMask = 0x3FF;

constexpr uint8_t kContinuationMask = 0xC0;
constexpr uint8_t kContinuationTag = 0x80;
constexpr uint8_t kContinuationBits = 0x3F;
constexpr int kContinuationShift = 6;
constexpr uint8_t kTwoByteTag = 0xC0;
constexpr uint8_t kThreeByteTag = 0xE0;
constexpr uint8_t kFourByteTag = 0xF0;
constexpr size_t kMaxContinuations = 3;

bool IsContinuation(uint8_t byte) {
    return (byte & kContinuationMask) == kContinuationTag;
}

// The lead byte of a multi-byte sequence: which bits tag it, how many
// continuation bytes follow, and the smallest character it may encode (a
// smaller one is an overlong form).
struct TLeadForm {
    uint8_t Mask;
    uint8_t Tag;
    size_t Continuations;
    uint32_t Minimum;
};
// The masks keep one bit more than the tag's ones, so a byte matches at most one row. Each minimum
// is one past what the next shorter form can hold.
constexpr TLeadForm kLeadForms[] = {
    {0xE0, kTwoByteTag, 1, kLastOneByte + 1},
    {0xF0, kThreeByteTag, 2, kLastTwoByte + 1},
    {0xF8, kFourByteTag, 3, kLastThreeByte + 1},
};

struct TCodeRange {
    uint32_t First;
    uint32_t Last;
};
constexpr TCodeRange kFormatCharacters[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},
    {0x2028, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},
    {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F},
    {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

}  // namespace

bool IsControlCharacter(uint32_t codePoint) {
    return codePoint < kFirstPrintable || (codePoint >= kDelete && codePoint <= kLastC1Control);
}

bool IsFormatCharacter(uint32_t codePoint) {
    return std::any_of(std::begin(kFormatCharacters), std::end(kFormatCharacters),
                       [codePoint](const TCodeRange& range) {
                           return codePoint >= range.First && codePoint <= range.Last;
                       });
}

bool NextCodePoint(std::string_view text, size_t& pos, uint32_t& codePoint) {
    const auto lead = static_cast<uint8_t>(text[pos]);
    if (lead <= kLastOneByte) {
        codePoint = lead;
        ++pos;
        return true;
    }
    for (const TLeadForm& form : kLeadForms) {
        if ((lead & form.Mask) != form.Tag)
            continue;
        // The caller's promise that pos < text.size() keeps this subtraction from wrapping below
        // zero. The test also makes every text[pos + i] in the loop valid.
        if (text.size() - pos - 1 < form.Continuations)
            return false;
        // The bits outside the mask are the payload. For E2 98 95 the lead leaves 2, the next byte
        // makes it 0x98, and the last 0x2615.
        uint32_t value = lead & static_cast<uint8_t>(~form.Mask);
        for (size_t i = 1; i <= form.Continuations; ++i) {
            const auto byte = static_cast<uint8_t>(text[pos + i]);
            if (!IsContinuation(byte))
                return false;
            value = (value << kContinuationShift) | (byte & kContinuationBits);
        }
        // C0 80 has the right shape but gives 0, below the minimum of 0x80, so it is refused as
        // overlong. F4 90 80 80 gives 0x110000, past the last code point.
        if (value < form.Minimum || value > kLastCodePoint ||
            (value >= kFirstSurrogate && value <= kLastSurrogate))
            return false;
        codePoint = value;
        pos += form.Continuations + 1;
        return true;
    }
    // Reached by a lead that matches no row: a stray continuation byte (0x80 to 0xBF) or 0xF8 and
    // above.
    return false;
}

void AppendUtf8(std::string& out, uint32_t codePoint) {
    // Replacing first means the branches below see only encodable values, and the last one needs
    // no upper bound.
    if (codePoint > kLastCodePoint || (codePoint >= kFirstSurrogate && codePoint <= kLastSurrogate))
        codePoint = kReplacement;
    if (codePoint <= kLastOneByte) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint <= kLastTwoByte) {
        out.push_back(static_cast<char>(kTwoByteTag | (codePoint >> kContinuationShift)));
        out.push_back(static_cast<char>(kContinuationTag | (codePoint & kContinuationBits)));
    } else if (codePoint <= kLastThreeByte) {
        // Each byte takes six bits fewer than the one before: U+2615 gives 2, 0x18 and 0x15,
        // written as E2 98 95.
        out.push_back(static_cast<char>(kThreeByteTag | (codePoint >> (2 * kContinuationShift))));
        out.push_back(static_cast<char>(kContinuationTag |
                                        ((codePoint >> kContinuationShift) & kContinuationBits)));
        out.push_back(static_cast<char>(kContinuationTag | (codePoint & kContinuationBits)));
    } else {
        out.push_back(static_cast<char>(kFourByteTag | (codePoint >> (3 * kContinuationShift))));
        out.push_back(static_cast<char>(
            kContinuationTag | ((codePoint >> (2 * kContinuationShift)) & kContinuationBits)));
        out.push_back(static_cast<char>(kContinuationTag |
                                        ((codePoint >> kContinuationShift) & kContinuationBits)));
        out.push_back(static_cast<char>(kContinuationTag | (codePoint & kContinuationBits)));
    }
}

std::string WideToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto codePoint = static_cast<uint32_t>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            // A high surrogate at the very end of text has no partner to look at, so the bound is
            // tested before reading text[i + 1].
            if (codePoint >= kFirstSurrogate && codePoint < kFirstLowSurrogate &&
                i + 1 < text.size()) {
                const auto low = static_cast<uint32_t>(text[i + 1]);
                if (low >= kFirstLowSurrogate && low <= kLastSurrogate) {
                    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                    codePoint = kSurrogateBase + ((codePoint & kSurrogateMask) << kSurrogateShift) +
                                (low & kSurrogateMask);
                    // The low half is used up here; otherwise the loop would meet it again and
                    // write an extra U+FFFD.
                    ++i;
                }
            }
        }
        // An unpaired surrogate arrives here unchanged and is turned into U+FFFD by AppendUtf8.
        AppendUtf8(out, codePoint);
    }
    return out;
}

std::wstring Utf8ToWide(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        uint32_t codePoint = 0;
        if (!NextCodePoint(utf8, pos, codePoint)) {
            // The failed decode left pos where it was, so the step of one byte is what keeps the
            // loop moving. A truncated E2 98 therefore becomes two replacement characters.
            codePoint = kReplacement;
            ++pos;
        }
        if constexpr (sizeof(wchar_t) == 2) {
            if (codePoint >= kSurrogateBase) {
                // The reverse of the joining in WideToUtf8: 0x1F600 less 0x10000 is 0xF600, whose
                // upper bits 0x3D give D83D and lower ten bits 0x200 give DE00.
                codePoint -= kSurrogateBase;
                out.push_back(
                    static_cast<wchar_t>(kFirstSurrogate + (codePoint >> kSurrogateShift)));
                out.push_back(
                    static_cast<wchar_t>(kFirstLowSurrogate + (codePoint & kSurrogateMask)));
                continue;
            }
        }
        out.push_back(static_cast<wchar_t>(codePoint));
    }
    return out;
}

std::filesystem::path PathFromUtf8(const std::string& utf8) {
    if constexpr (std::is_same_v<std::filesystem::path::value_type, wchar_t>)
        return std::filesystem::path(Utf8ToWide(utf8));
    else
        return std::filesystem::path(utf8);
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    // u8string yields char8_t units, a type std::string doesn't hold, so the bytes are copied over
    // one by one.
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

size_t WholeUtf8Length(std::string_view utf8) {
    // Walks back over continuation bytes to the last lead. Three steps are enough: an unfinished
    // sequence has at most a lead and two continuations, and a lead four bytes back would already
    // be complete.
    for (size_t back = 1; back <= std::min(utf8.size(), kMaxContinuations); ++back) {
        const auto byte = static_cast<uint8_t>(utf8[utf8.size() - back]);
        if (IsContinuation(byte))
            continue;
        // back counts the lead itself, so the sequence is complete when back is Continuations + 1.
        // "ab" followed by E2 98 stops at back 2, and 2 >= 2 cuts the length to 2; with 95 added,
        // back is 3 and everything is kept.
        for (const TLeadForm& form : kLeadForms)
            if ((byte & form.Mask) == form.Tag)
                return form.Continuations >= back ? utf8.size() - back : utf8.size();
        break;
    }
    // Also the answer for malformed endings, such as three continuation bytes in a row: later
    // bytes can't complete them, so holding them back would gain nothing.
    return utf8.size();
}
