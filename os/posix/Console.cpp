#include "os/Console.h"

#include <csignal>
#include <iostream>

#include <termios.h>
#include <unistd.h>

namespace {

// What a signal handler needs to put the terminal back: written before the
// handlers are installed, read only by them.
termios g_savedTerminal{};
volatile sig_atomic_t g_echoIsOff = 0;

constexpr int kRestoringSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Puts the terminal back and dies of the signal as if nothing had caught it.
// Only async-signal-safe calls.
extern "C" void RestoreTerminalAndDie(int signal) {
    if (g_echoIsOff != 0)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
    raise(signal);
}

// Turns the terminal's echo off for its lifetime, and on again also when the
// program is interrupted (Ctrl-C) or told to stop meanwhile.
class TEchoOff {
public:
    TEchoOff() {
        if (tcgetattr(STDIN_FILENO, &g_savedTerminal) != 0)
            return;
        struct sigaction restore {};
        restore.sa_handler = RestoreTerminalAndDie;
        sigemptyset(&restore.sa_mask);
        for (size_t i = 0; i < std::size(kRestoringSignals); ++i)
            sigaction(kRestoringSignals[i], &restore, &m_previous[i]);
        termios quiet = g_savedTerminal;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        g_echoIsOff = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0 ? 1 : 0;
        m_active = true;
    }
    ~TEchoOff() {
        if (!m_active)
            return;
        if (g_echoIsOff != 0)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
        g_echoIsOff = 0;
        for (size_t i = 0; i < std::size(kRestoringSignals); ++i)
            sigaction(kRestoringSignals[i], &m_previous[i], nullptr);
    }
    TEchoOff(const TEchoOff&) = delete;
    TEchoOff& operator=(const TEchoOff&) = delete;

private:
    struct sigaction m_previous[std::size(kRestoringSignals)]{};
    bool m_active = false;
};

}  // namespace

bool StdinIsTerminal() {
    return isatty(STDIN_FILENO) == 1;
}

bool PromptWithoutEcho(const std::string& prompt, std::string& line) {
    bool read = false;
    {
        // Echo goes off before the prompt shows, so nothing typed after it is seen.
        const TEchoOff echoOff;
        std::cerr << prompt << std::flush;
        read = static_cast<bool>(std::getline(std::cin, line));
    }
    // The Enter key was not echoed either.
    std::cerr << '\n';
    return read;
}
