#include "os/CoreDumps.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(CoreDumpsTest, TurnsCoreDumpsOff) {
    const UINT before = GetErrorMode();
    EXPECT_TRUE(DisableCoreDumps());
    // Error reporting, which may save a crashed process's memory, stays out.
    EXPECT_NE(GetErrorMode() & SEM_NOGPFAULTERRORBOX, 0u);
    SetErrorMode(before);
}

}  // namespace
