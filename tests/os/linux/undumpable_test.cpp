#include "os/CoreDumps.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include "tests/os/posix/InChild.h"

namespace {

// A core_pattern handler would still be handed a dumpable process.
TEST(CoreDumpsTest, LeavesTheProcessUndumpable) {
    EXPECT_TRUE(
        InChild([] { return DisableCoreDumps() && prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0; }));
}

}  // namespace
