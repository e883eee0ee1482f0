#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <optional>
#include <string>

#include "cli/CliCommand.h"

// Shows prompt and reads one line from the terminal without echoing it. False
// at end of input.
using TSecretPrompt = std::function<bool(const std::string& prompt, std::string& line)>;

// The longest first line taken as a pass phrase source: a pass phrase is at
// most 30 characters, so anything near this long is not one.
constexpr size_t kMaxPassphraseLineBytes = 1024;

// The pass phrase the command asks to write, as given (UTF-8), or nothing
// when it asks for none. Never from the command line itself:
// - --password-file FILE: the first line of FILE;
// - --password-stdin: with prompt (standard input is a terminal) typed twice
//   without echo, else the first line of in.
// A line loses a leading UTF-8 byte-order mark and its "\n" or "\r\n"
// ending, and every "\r" left at its end; an empty line is an empty pass
// phrase. At most kMaxPassphraseLineBytes are read, whatever the source holds.
// Throws ECliError with TExitCode::Usage when there is no line to read, the
// line is longer or is not UTF-8 (UTF-16, a code page), FILE is a directory
// (or a block device or socket) or cannot be read, or the two typed lines
// differ; no message shows a character of the line.
std::optional<std::string> ReadPassphrase(const TCliCommand& command, std::istream& in,
                                          const TSecretPrompt& prompt);
