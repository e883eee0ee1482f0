/*
 * Makes text fit for a terminal message and explains why a text is not UTF-8. Escaped walks its
 * input one code point at a time and serves both escaping forms, which differ in whether a
 * backslash is doubled. QuotedValue escapes first and shortens afterwards, so its limit counts the
 * bytes shown. Utf8Problem walks with the same decoder and hands the place where it stops to
 * TextPosition.
 */
#include "cli/TextEncoding.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

constexpr uint32_t kLastThreeByte = 0xFFFF;
constexpr std::string_view kCutMark = "...";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

void AppendEscape(std::string& out, uint32_t value) {
    // Room for the backslash, the x, two digits and the terminating NUL. Callers pass a single
    // byte or a control character, so the value never needs a third digit.
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(value));
    out += hex;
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
        // Relies on a failed NextCodePoint leaving pos at the bad byte. That one byte is escaped
        // and decoding resumes at the next, so a stray byte does not swallow the valid text after
        // it.
        if (!NextCodePoint(utf8, pos, codePoint)) {
            AppendEscape(out, static_cast<uint8_t>(utf8[pos]));
            ++pos;
        } else if (codePoint == '\\' && doubleBackslashes) {
            out += "\\\\";
        } else if (IsControlCharacter(codePoint)) {
            AppendEscape(out, codePoint);
        } else if (IsFormatCharacter(codePoint)) {
            AppendCodePointEscape(out, codePoint);
        } else {
            out.append(utf8.substr(start, pos - start));
        }
    }
    return out;
}

}  // namespace

std::string EscapeControls(std::string_view utf8) {
    return Escaped(utf8, true);
}

std::string EscapePath(std::string_view utf8) {
    return Escaped(utf8, false);
}

std::string Shortened(std::string_view s, size_t maxBytes) {
    if (s.size() <= maxBytes)
        return std::string(s);
    // The mark counts towards the limit: with maxBytes 64, at most 61 bytes of s are kept, fewer
    // when the cut would split a character.
    const size_t keep = maxBytes > kCutMark.size() ? maxBytes - kCutMark.size() : 0;
    return std::string(s.substr(0, WholeUtf8Length(s.substr(0, keep)))) + std::string(kCutMark);
}

// One byte beyond the limit is taken so that Shortened can tell 64 plain bytes, which stay whole,
// from 65, which are cut. If taking 65 splits a character, its remains begin at offset 62 or
// later, beyond the 61 bytes kept.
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
    // Without a mark, exactly one NUL in the first two bytes counts as UTF-16: 'A' then NUL, or
    // NUL then 'A'. Two NULs do not, and a one-byte text goes straight to the decoder.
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
