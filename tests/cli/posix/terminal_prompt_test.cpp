// The pass-phrase prompt on a real terminal (a pseudo-terminal): POSIX only,
// as the prompt's terminal handling is (os/posix/Console.cpp).
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace {

// Reads the terminal's output until text shows, or gives up after a long
// time (a guard against a hang, not a wait for anything).
bool WaitForOutput(int master, const std::string& text) {
    constexpr int kGiveUpMs = 30000;
    std::string seen;
    while (seen.find(text) == std::string::npos) {
        pollfd fd{master, POLLIN, 0};
        if (poll(&fd, 1, kGiveUpMs) <= 0)
            return false;
        char buffer[256];
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        seen.append(buffer, static_cast<size_t>(got));
    }
    return true;
}

bool EchoIsOn(int terminal) {
    termios settings{};
    return tcgetattr(terminal, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
}

TEST(CliPromptTest, InterruptAtThePromptGivesTheTerminalBack) {
    struct TRow {
        const char* name;
        int signal;
        bool typed;  // Ctrl-C typed on the terminal rather than a signal sent
    };
    const TRow rows[] = {{"Ctrl-C", SIGINT, true}, {"SIGTERM", SIGTERM, false}};
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        int master = -1;
        int terminal = -1;
        ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
        ASSERT_TRUE(EchoIsOn(terminal));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setsid();
            ioctl(terminal, TIOCSCTTY, 0);
            dup2(terminal, STDIN_FILENO);
            dup2(terminal, STDOUT_FILENO);
            dup2(terminal, STDERR_FILENO);
            close(master);
            execl(ZORVAN_WIFI_PROGRAM, "zorvan-wifi", "set", "1", "--password-stdin", "--virtual",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        EXPECT_TRUE(WaitForOutput(master, "Pass phrase: "));
        EXPECT_FALSE(EchoIsOn(terminal));
        if (row.typed) {
            const char interrupt = 0x03;
            EXPECT_EQ(write(master, &interrupt, 1), 1);
        } else {
            kill(child, row.signal);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.signal) << status;
        EXPECT_TRUE(EchoIsOn(terminal));
        close(master);
        close(terminal);
    }
}

}  // namespace
