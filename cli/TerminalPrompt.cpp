/*
 * Asks for a line on standard error and reads it from standard input while the terminal's echo is
 * off. The inner block in PromptWithoutEcho ends the TEchoOff before the newline is written, so
 * the saved mode is back by then.
 */
#include "cli/TerminalPrompt.h"

#include <iostream>

#include <termios.h>
#include <unistd.h>

namespace {

// Turns the terminal's echo off for its lifetime.
class TEchoOff {
public:
    TEchoOff() {
        // Fails when standard input is no terminal: m_active stays false, nothing is restored
        // later, and the line is still read.
        m_active = tcgetattr(STDIN_FILENO, &m_saved) == 0;
        if (m_active) {
            termios quiet = m_saved;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            // TCSAFLUSH also discards input typed but not yet read, so keys pressed before the
            // prompt do not become part of the answer.
            m_active = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~TEchoOff() {
        if (m_active)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
    }
    TEchoOff(const TEchoOff&) = delete;
    TEchoOff& operator=(const TEchoOff&) = delete;

private:
    termios m_saved{};
    bool m_active = false;
};

}  // namespace

bool StdinIsTerminal() {
    return isatty(STDIN_FILENO) == 1;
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
