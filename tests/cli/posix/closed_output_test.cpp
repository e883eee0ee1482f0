// What the program does when its output or its terminal goes away while
// modules are written: a closed pipe and a hangup, as a shell pipeline or a
// dropped ssh session gives them. POSIX only, as the signals are
// (os/posix/StopRequests.cpp).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliError.h"
#include "tests/support/ExitCodePrint.h"

namespace {

// The program with args, standard output on out and standard error on err,
// every signal as a fresh program gets it (the test runner may ignore SIGPIPE).
pid_t Start(const std::vector<std::string>& args, int out, int err) {
    const pid_t child = fork();
    if (child != 0)
        return child;
    signal(SIGPIPE, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(ZORVAN_WIFI_PROGRAM)};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(ZORVAN_WIFI_PROGRAM, argv.data());
    _exit(127);
}

// Reads fd until it ends, or until text shows when text is not empty. A
// long poll guards against a hang; nothing waits on it.
std::string ReadUntil(int fd, const std::string& text = {}) {
    constexpr int kGiveUpMs = 30000;
    std::string seen;
    while (text.empty() || seen.find(text) == std::string::npos) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, kGiveUpMs) <= 0)
            break;
        char buffer[4096];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        seen.append(buffer, static_cast<size_t>(got));
    }
    return seen;
}

// `zorvan-wifi set ... | true`: the module is written, and then the result
// has nowhere to go.
TEST(ClosedOutputTest, AClosedPipeGivesExitFiveAndTheOutcomeOnStandardError) {
    int out[2];
    int err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    close(out[0]);  // nobody reads: the first write finds the pipe closed
    const pid_t child = Start({"set", "1", "--dhcp", "off", "--virtual"}, out[1], err[1]);
    ASSERT_GT(child, 0);
    close(out[1]);
    close(err[1]);
    const std::string message = ReadUntil(err[0]);
    close(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(static_cast<TExitCode>(WEXITSTATUS(status)), TExitCode::OutputFailed);
    EXPECT_NE(message.find("module 1 (serial ZW-000101, virtual/hidraw1): saved and verified\n"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("cannot write the results to standard output"), std::string::npos)
        << message;
}

// An ssh session that drops sends SIGHUP: provision finishes like Ctrl-C, each
// module with its line and the run with its summary.
TEST(ClosedOutputTest, AHangupEndsProvisionWithEveryLineAndTheSummary) {
    int out[2];
    int err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    const pid_t child = Start({"provision", "--ssid", "Line", "--virtual"}, out[1], err[1]);
    ASSERT_GT(child, 0);
    close(out[1]);
    close(err[1]);
    // The demo's three modules are done, and the run waits for more.
    std::string lines = ReadUntil(out[0], "module 4 ");
    ASSERT_NE(lines.find("module 4 "), std::string::npos) << lines;
    kill(child, SIGHUP);
    lines += ReadUntil(out[0]);
    const std::string messages = ReadUntil(err[0]);
    close(out[0]);
    close(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(static_cast<TExitCode>(WEXITSTATUS(status)), TExitCode::ModuleFailed);
    EXPECT_NE(lines.find("module 1 (serial ZW-000101, virtual/hidraw1): saved and verified"),
              std::string::npos)
        << lines;
    EXPECT_NE(messages.find("provisioned 3 module(s): 2 written, 1 failed"), std::string::npos)
        << messages;
}

}  // namespace
