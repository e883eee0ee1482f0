// The window programs turn core dumps off as they start, so a crash with a
// module loaded leaves no core file holding its pass phrase. Seen from outside,
// as the kernel shows a running process: its core size limit in
// /proc/PID/limits, and its dumpable flag in the owner of /proc/PID's files,
// which the kernel gives to root while the process may not be dumped.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

namespace {

constexpr gid_t kOtherGroup = 65534;  // nogroup
constexpr auto kStartAllowance = std::chrono::seconds(30);

// The program on the offscreen platform, with a group of its own when run by
// root, so that the owner of its /proc files tells its dumpable flag.
pid_t Start(const char* program) {
    const pid_t child = fork();
    if (child != 0)
        return child;
    if ((getegid() == 0 && setgid(kOtherGroup) != 0) ||
        setenv("QT_QPA_PLATFORM", "offscreen", 1) != 0)
        _exit(127);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
}

bool CoreSizeIsZero(pid_t process) {
    std::ifstream limits("/proc/" + std::to_string(process) + "/limits");
    static const std::regex kNoCore("^Max core file size +0 +0 ");
    for (std::string line; std::getline(limits, line);)
        if (std::regex_search(line, kNoCore))
            return true;
    return false;
}

bool IsUndumpable(pid_t process) {
    struct stat status {};
    return stat(("/proc/" + std::to_string(process) + "/status").c_str(), &status) == 0 &&
           status.st_uid == 0 && status.st_gid == 0;
}

TEST(WindowCoreDumpsTest, BothProgramsTurnThemOffAtStart) {
    for (const char* program : {ZORVAN_CONFIGURATOR, ZORVAN_DEMO}) {
        SCOPED_TRACE(program);
        const pid_t child = Start(program);
        ASSERT_GT(child, 0);
        // Polled: the program says nothing when it has started.
        const auto giveUp = std::chrono::steady_clock::now() + kStartAllowance;
        bool off = false;
        int status = 0;
        while (!off && std::chrono::steady_clock::now() < giveUp &&
               waitpid(child, &status, WNOHANG) == 0) {
            off = CoreSizeIsZero(child) && IsUndumpable(child);
            if (!off)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        EXPECT_TRUE(off) << "core dumps still on, or the program ended first";
    }
}

}  // namespace
