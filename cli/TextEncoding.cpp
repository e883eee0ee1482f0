#include "cli/TextEncoding.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <type_traits>

namespace {

constexpr uint32_t kLastLatin1 = 0xFF;
constexpr uint32_t kLastOneByte = 0x7F;
constexpr uint32_t kLastTwoByte = 0x7FF;
constexpr uint32_t kLastThreeByte = 0xFFFF;
constexpr uint32_t kLastCodePoint = 0x10FFFF;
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

constexpr uint8_t kFirstPrintable = 0x20;
constexpr std::string_view kCutMark = "...";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
constexpr uint8_t kDelete = 0x7F;
constexpr uint32_t kLastC1Control = 0x9F;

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
constexpr TLeadForm kLeadForms[] = {
    {0xE0, kTwoByteTag, 1, kLastOneByte + 1},
    {0xF0, kThreeByteTag, 2, kLastTwoByte + 1},
    {0xF8, kFourByteTag, 3, kLastThreeByte + 1},
};

// Decodes the character starting at text[pos] and moves pos past it. False,
// with pos unmoved, on a malformed, overlong or surrogate sequence.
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
        if (text.size() - pos - 1 < form.Continuations)
            return false;
        uint32_t value = lead & static_cast<uint8_t>(~form.Mask);
        for (size_t i = 1; i <= form.Continuations; ++i) {
            const auto byte = static_cast<uint8_t>(text[pos + i]);
            if (!IsContinuation(byte))
                return false;
            value = (value << kContinuationShift) | (byte & kContinuationBits);
        }
        if (value < form.Minimum || value > kLastCodePoint ||
            (value >= kFirstSurrogate && value <= kLastSurrogate))
            return false;
        codePoint = value;
        pos += form.Continuations + 1;
        return true;
    }
    return false;
}

constexpr size_t kMaxContinuations = 3;

void AppendEscape(std::string& out, uint32_t value) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(value));
    out += hex;
}

bool IsControl(uint32_t codePoint) {
    return codePoint < kFirstPrintable || (codePoint >= kDelete && codePoint <= kLastC1Control);
}

// Characters a terminal draws as nothing or uses to reorder the text around
// them (Unicode's format characters, and the line and paragraph separators):
// a module's name holding U+202E would show a message's end backwards.
struct TCodeRange {
    uint32_t First;
    uint32_t Last;
};
constexpr TCodeRange kInvisibleFormats[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},
    {0x2028, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},
    {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F},
    {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

bool IsInvisibleFormat(uint32_t codePoint) {
    return std::any_of(std::begin(kInvisibleFormats), std::end(kInvisibleFormats),
                       [codePoint](const TCodeRange& range) {
                           return codePoint >= range.First && codePoint <= range.Last;
                       });
}

void AppendCodePointEscape(std::string& out, uint32_t codePoint) {
    char text[16];
    if (codePoint <= kLastThreeByte)
        std::snprintf(text, sizeof text, "\\u%04X", static_cast<unsigned>(codePoint));
    else
        std::snprintf(text, sizeof text, "\\U%08X", static_cast<unsigned>(codePoint));
    out += text;
}

std::string Escaped(std::string_view utf8, bool doubleBackslashes) {
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        const size_t start = pos;
        uint32_t codePoint = 0;
        if (!NextCodePoint(utf8, pos, codePoint)) {
            AppendEscape(out, static_cast<uint8_t>(utf8[pos]));
            ++pos;
        } else if (codePoint == '\\' && doubleBackslashes) {
            out += "\\\\";
        } else if (IsControl(codePoint)) {
            AppendEscape(out, codePoint);
        } else if (IsInvisibleFormat(codePoint)) {
            AppendCodePointEscape(out, codePoint);
        } else {
            out.append(utf8.substr(start, pos - start));
        }
    }
    return out;
}

}  // namespace

void AppendUtf8(std::string& out, uint32_t codePoint) {
    if (codePoint > kLastCodePoint || (codePoint >= kFirstSurrogate && codePoint <= kLastSurrogate))
        codePoint = kReplacement;
    if (codePoint <= kLastOneByte) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint <= kLastTwoByte) {
        out.push_back(static_cast<char>(kTwoByteTag | (codePoint >> kContinuationShift)));
        out.push_back(static_cast<char>(kContinuationTag | (codePoint & kContinuationBits)));
    } else if (codePoint <= kLastThreeByte) {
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

bool Utf8ToLatin1(std::string_view utf8, std::string& latin1) {
    latin1.clear();
    size_t pos = 0;
    while (pos < utf8.size()) {
        uint32_t codePoint = 0;
        if (!NextCodePoint(utf8, pos, codePoint) || codePoint > kLastLatin1)
            return false;
        latin1.push_back(static_cast<char>(codePoint));
    }
    return true;
}

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (const char c : latin1)
        AppendUtf8(out, static_cast<uint8_t>(c));
    return out;
}

std::string WideToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto codePoint = static_cast<uint32_t>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            if (codePoint >= kFirstSurrogate && codePoint < kFirstLowSurrogate &&
                i + 1 < text.size()) {
                const auto low = static_cast<uint32_t>(text[i + 1]);
                if (low >= kFirstLowSurrogate && low <= kLastSurrogate) {
                    codePoint = kSurrogateBase + ((codePoint & kSurrogateMask) << kSurrogateShift) +
                                (low & kSurrogateMask);
                    ++i;
                }
            }
        }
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
            codePoint = kReplacement;
            ++pos;
        }
        if constexpr (sizeof(wchar_t) == 2) {
            if (codePoint >= kSurrogateBase) {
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
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

size_t WholeUtf8Length(std::string_view utf8) {
    for (size_t back = 1; back <= std::min(utf8.size(), kMaxContinuations); ++back) {
        const auto byte = static_cast<uint8_t>(utf8[utf8.size() - back]);
        if (IsContinuation(byte))
            continue;
        for (const TLeadForm& form : kLeadForms)
            if ((byte & form.Mask) == form.Tag)
                return form.Continuations >= back ? utf8.size() - back : utf8.size();
        break;
    }
    return utf8.size();
}

std::string FirstNonLatin1(std::string_view utf8) {
    size_t pos = 0;
    while (pos < utf8.size()) {
        const size_t start = pos;
        uint32_t codePoint = 0;
        if (!NextCodePoint(utf8, pos, codePoint)) {
            std::string text = "the byte ";
            AppendEscape(text, static_cast<uint8_t>(utf8[start]));
            return text + " (not UTF-8)";
        }
        if (codePoint > kLastLatin1) {
            char number[16];
            std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(codePoint));
            return std::string(number) + " '" + std::string(utf8.substr(start, pos - start)) + "'";
        }
    }
    return {};
}

std::string EscapeControls(std::string_view utf8) {
    return Escaped(utf8, true);
}

std::string EscapePath(std::string_view utf8) {
    return Escaped(utf8, false);
}

std::string Shortened(std::string_view s, size_t maxBytes) {
    if (s.size() <= maxBytes)
        return std::string(s);
    const size_t keep = maxBytes > kCutMark.size() ? maxBytes - kCutMark.size() : 0;
    return std::string(s.substr(0, WholeUtf8Length(s.substr(0, keep)))) + std::string(kCutMark);
}

std::string QuotedValue(std::string_view utf8) {
    // Escaping can only grow the text: escape no more than can be shown.
    return Shortened(EscapeControls(utf8.substr(0, kMaxQuotedBytes + 1)), kMaxQuotedBytes);
}

std::string TextPosition(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const size_t line = static_cast<size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
    const size_t lineStart = before.rfind('\n');
    const size_t column = offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string Utf8Problem(std::string_view text) {
    // Text in UTF-16 has a NUL beside nearly every ASCII character; its byte-order
    // mark is not UTF-8 either.
    const std::string_view start = text.substr(0, 2);
    if (start == kUtf16LittleEndianMark || start == kUtf16BigEndianMark ||
        (start.size() == 2 && (start[0] == '\0') != (start[1] == '\0')))
        return "UTF-16 text, not UTF-8: save it as UTF-8";
    size_t pos = 0;
    while (pos < text.size()) {
        uint32_t codePoint = 0;
        if (!NextCodePoint(text, pos, codePoint))
            return "not UTF-8 at " + TextPosition(text, pos) +
                   " (a Windows code page or Latin-1?): save it as UTF-8";
    }
    return {};
}
