#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <string>

#include "cli/CliCommand.h"

// Shows prompt and reads one line from the terminal without echoing it. False
// at end of input.
using TSecretPrompt = std::function<bool(const std::string& prompt, std::string& line)>;

// The pass phrase the command asks to write, as given (UTF-8), or nothing
// when it asks for none. Never from the command line itself:
// - --password-file FILE: the first line of FILE;
// - --password-stdin: with prompt (standard input is a terminal) typed twice
//   without echo, else the first line of in.
// A line loses its "\n" or "\r\n" ending; an empty line is an empty pass
// phrase. Throws ECliError with TExitCode::Usage when there is no line to
// read, the file cannot be read, or the two typed lines differ.
std::optional<std::string> ReadPassphrase(const TCliCommand& command, std::istream& in,
                                          const TSecretPrompt& prompt);
