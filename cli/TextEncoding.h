#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/Unicode.h"

// The tool speaks UTF-8 on its command line, standard streams and files, and
// converts to the module's code page (text/CodePage.h) at the module. These
// make its text safe and short for a terminal.

// Text for a terminal, so a name cannot move the cursor, change colours or
// turn the text around it: control characters (U+0000..U+001F,
// U+007F..U+009F) and bytes that are not UTF-8 become \xNN, invisible format
// characters (bidirectional controls such as U+202E, zero-width characters,
// the soft hyphen, U+FEFF, the line and paragraph separators) become \uNNNN
// or \UNNNNNNNN, the backslash becomes \\; everything else is unchanged.
std::string EscapeControls(std::string_view utf8);

// The longest value a message quotes; longer ones are cut and end in "...".
constexpr size_t kMaxQuotedBytes = 64;

// EscapeControls(utf8), cut after kMaxQuotedBytes: a value quoted in a message.
std::string QuotedValue(std::string_view utf8);

// s cut to at most maxBytes, at a character boundary, ending in "..." when cut.
std::string Shortened(std::string_view s, size_t maxBytes);

// Where byte offset falls in text, for a message that must not quote it:
// "line L, column C", both counted from 1, the column in bytes.
std::string TextPosition(std::string_view text, size_t offset);

// Why text is not UTF-8, for a message, without quoting any of it: UTF-16
// (with or without a byte-order mark), or a byte that is not UTF-8 (a Windows
// code page, Latin-1), with its line and column. Empty when text is UTF-8.
std::string Utf8Problem(std::string_view text);

// A file or device path for a terminal: as EscapeControls, but backslashes
// stay as they are, so a Windows path printed can be copied and used again.
std::string EscapePath(std::string_view utf8);
