#pragma once

#include <string>
#include <string_view>

// The module stores names and pass phrases as single-byte Latin-1 text; the
// programs speak UTF-8 inside. These convert between the two.

// Converts UTF-8 text to Latin-1 bytes. False, with latin1 not meaningful,
// when utf8 is not well-formed UTF-8 (overlong forms and surrogates included)
// or holds a character beyond U+00FF.
bool Utf8ToLatin1(std::string_view utf8, std::string& latin1);

// Every byte as the character of the same number, in UTF-8.
std::string Latin1ToUtf8(std::string_view latin1);

// What keeps utf8 from being stored as Latin-1, for a message: the first
// character beyond U+00FF ("U+2615 '☕'") or the first byte that is not
// UTF-8 ("the byte \xE9 (not UTF-8)"); empty when it converts.
std::string FirstNonLatin1(std::string_view utf8);
