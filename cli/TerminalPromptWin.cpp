// The pass-phrase prompt on a Windows console; TerminalPrompt.cpp is the
// POSIX form.
#include "cli/TerminalPrompt.h"

#include <windows.h>

#include <iostream>

namespace {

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

}  // namespace

bool StdinIsTerminal() {
    // Only a console has a console mode; a pipe or a file does not.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

bool PromptWithoutEcho(const std::string& prompt, std::string& line) {
    std::cerr << prompt << std::flush;
    bool read = false;
    {
        const TEchoOff echoOff;
        read = static_cast<bool>(std::getline(std::cin, line));
    }
    // The Enter key was not echoed either.
    std::cerr << '\n';
    return read;
}
