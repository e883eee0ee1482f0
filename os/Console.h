#pragma once

#include <string>

// Whether standard input is a terminal (a console on Windows), where a pass
// phrase is typed rather than piped in.
bool StdinIsTerminal();

// Writes prompt to standard error and reads one line from standard input with
// the terminal's echo off, restoring the terminal afterwards: also when
// reading throws, and on POSIX systems when SIGINT, SIGTERM, SIGHUP or
// SIGQUIT arrives while it reads (the program then ends by that signal, as it
// would have without the prompt). On Windows the line is read as UTF-16, so
// it arrives whole whatever the console's code page, and Ctrl-Z at its start
// ends the input. False at end of input.
bool PromptWithoutEcho(const std::string& prompt, std::string& line);
