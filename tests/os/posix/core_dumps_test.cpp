/*
 * Checks in a forked child, so the test process keeps its own limits, that both RLIMIT_CORE values
 * become zero.
 */
#include "os/CoreDumps.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include "tests/os/posix/InChild.h"

namespace {

TEST(CoreDumpsTest, TurnsCoreDumpsOff) {
    EXPECT_TRUE(InChild([] {
        rlimit limit{};
        return DisableCoreDumps() && getrlimit(RLIMIT_CORE, &limit) == 0 && limit.rlim_cur == 0 &&
               limit.rlim_max == 0;
    }));
}

}  // namespace
