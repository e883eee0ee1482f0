#include "os/Console.h"

#include <windows.h>

#include <iostream>
#include <string>

#include "os/windows/ConsoleWrite.h"
#include "text/Unicode.h"

namespace {

// Ctrl-Z at the start of a line ends the input, as the console's own
// programs take it.
constexpr wchar_t kEndOfInput = 0x1A;

// Turns the console's echo off for its lifetime.
class TEchoOff {
public:
    TEchoOff() : m_input(GetStdHandle(STD_INPUT_HANDLE)) {
        m_active = GetConsoleMode(m_input, &m_saved) &&
                   SetConsoleMode(m_input, m_saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    }
    ~TEchoOff() {
        if (m_active)
            SetConsoleMode(m_input, m_saved);
    }
    TEchoOff(const TEchoOff&) = delete;
    TEchoOff& operator=(const TEchoOff&) = delete;

private:
    HANDLE m_input;
    DWORD m_saved = 0;
    bool m_active = false;
};

// One line typed at the console, without its line end, as UTF-8. False at
// the end of input or when the console cannot be read.
bool ReadConsoleLine(std::string& line) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    std::wstring text;
    for (;;) {
        wchar_t unit = 0;
        DWORD count = 0;
        if (!ReadConsoleW(input, &unit, 1, &count, nullptr) || count == 0)
            return false;
        if (unit == L'\n')
            break;
        text.push_back(unit);
    }
    if (!text.empty() && text.back() == L'\r')
        text.pop_back();
    if (!text.empty() && text.front() == kEndOfInput)
        return false;
    line = WideToUtf8(text);
    return true;
}

}  // namespace

bool StdinIsTerminal() {
    return IsConsole(GetStdHandle(STD_INPUT_HANDLE));
}

bool PromptWithoutEcho(const std::string& prompt, std::string& line) {
    std::cerr << prompt << std::flush;
    bool read = false;
    {
        const TEchoOff echoOff;
        read = ReadConsoleLine(line);
    }
    // The Enter key was not echoed either.
    std::cerr << '\n';
    return read;
}
