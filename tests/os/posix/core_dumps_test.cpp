#include "os/CoreDumps.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// In a child process: the settings stay with the process that made them.
TEST(CoreDumpsTest, TurnsCoreDumpsOff) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{};
        const bool ok = DisableCoreDumps() && getrlimit(RLIMIT_CORE, &limit) == 0 &&
                        limit.rlim_cur == 0 && limit.rlim_max == 0 &&
                        prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
