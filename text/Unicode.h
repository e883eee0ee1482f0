#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// UTF-8, the text the programs speak inside, and the wide text of the
// system's calls and of HID device strings. Stateless; never throws for bad
// input.

// Decodes the character starting at text[pos] (pos < text.size()) and moves
// pos past it. False, with pos unmoved, on a malformed, overlong or surrogate
// sequence.
bool NextCodePoint(std::string_view text, size_t& pos, uint32_t& codePoint);

// Appends one character as UTF-8; a surrogate or a value beyond U+10FFFF is
// written as U+FFFD.
void AppendUtf8(std::string& out, uint32_t codePoint);

// The C0 and C1 control characters and DEL: U+0000..U+001F, U+007F..U+009F.
bool IsControlCharacter(uint32_t codePoint);

// Characters a terminal or a text box draws as nothing, or uses to reorder
// the text around them: Unicode's format characters (bidirectional
// controls such as U+202E, zero-width characters, the soft hyphen, U+FEFF)
// and the line and paragraph separators.
bool IsFormatCharacter(uint32_t codePoint);

// A device string as UTF-8. UTF-16 surrogate pairs are joined where wchar_t
// is 16 bits; anything that is no character becomes U+FFFD.
std::string WideToUtf8(std::wstring_view text);

// UTF-8 as wide text, for the system's wide calls: UTF-16 with surrogate
// pairs where wchar_t is 16 bits. Each byte that is not part of a
// well-formed sequence becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view utf8);

// A file name given in UTF-8, for opening: on Windows through the wide
// calls (never the ANSI code page, which cannot hold most names), elsewhere
// the bytes as they are.
std::filesystem::path PathFromUtf8(const std::string& utf8);

// A file name as UTF-8, the inverse of PathFromUtf8.
std::string Utf8FromPath(const std::filesystem::path& path);

// How much of utf8 can be converted now: all of it, less a lead byte at the
// end with fewer continuation bytes after it than it announces (at most 3
// bytes), which the next bytes may complete.
size_t WholeUtf8Length(std::string_view utf8);
