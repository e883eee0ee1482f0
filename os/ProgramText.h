#pragma once

#include <optional>
#include <string>
#include <vector>

// The program's text at its edges, as the UTF-8 the programs speak inside.
// POSIX systems hand over bytes, taken as UTF-8 as they are; Windows hands
// over UTF-16.

// The words after the program name. On Windows read as UTF-16 from the
// command line the process was given (GetCommandLineW, split as
// CommandLineToArgvW splits it), whatever code page argv was made in;
// nullopt when the system cannot split it (out of memory).
std::optional<std::vector<std::string>> ProgramArguments(int argc, char** argv);

// Shows the UTF-8 written to std::cout and std::cerr as the characters it
// encodes, for the program's lifetime. On Windows a stream that is a console
// goes through WriteConsoleW, whatever the console's code page; one that is
// redirected to a file or a pipe gets the UTF-8 bytes (CR LF line ends, as
// the C runtime writes text). Elsewhere the terminal takes UTF-8 itself and
// nothing changes.
void ShowStandardStreamsAsText();
