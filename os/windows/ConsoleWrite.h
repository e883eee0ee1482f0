#pragma once

// Writing to a Windows console, for the pieces of this folder that talk to
// one.
#include <windows.h>

#include <string>
#include <string_view>

// Whether handle is a console; a pipe or a file has no console mode.
bool IsConsole(HANDLE handle);

// Writes all of text to the console through WriteConsoleW, in pieces an
// older console takes, never splitting a surrogate pair; false on failure.
bool WriteToConsole(HANDLE console, std::wstring_view text);

// Writes one line of UTF-8 text to standard error at once, around std::cerr:
// for a thread that must not touch a stream another thread may be using (a
// console control handler). As characters on a console, as UTF-8 ending in
// CR LF otherwise.
void WriteErrorLineNow(const std::string& utf8);
