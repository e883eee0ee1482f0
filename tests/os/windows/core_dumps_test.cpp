#include "os/CoreDumps.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(CoreDumpsTest, TurnsCoreDumpsOff) {
    const UINT before = GetErrorMode();
    const LPTOP_LEVEL_EXCEPTION_FILTER runtimes = SetUnhandledExceptionFilter(nullptr);
    SetUnhandledExceptionFilter(runtimes);
    EXPECT_TRUE(DisableCoreDumps());
    // Error reporting, which may save a crashed process's memory, stays out,
    // and a crash no longer reaches the C runtime's handler, which hands it on.
    EXPECT_NE(GetErrorMode() & SEM_NOGPFAULTERRORBOX, 0u);
    const LPTOP_LEVEL_EXCEPTION_FILTER own = SetUnhandledExceptionFilter(runtimes);
    EXPECT_NE(own, nullptr);
    EXPECT_NE(own, runtimes);
    SetErrorMode(before);
}

TEST(CoreDumpsDeathTest, ACrashEndsTheProcessWithItsCode) {
    // Wine's debugger, which a crash starts as error reporting would on
    // Windows, writes elsewhere: the code is what the test can see.
    EXPECT_EXIT(
        {
            DisableCoreDumps();
            RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
        },
        testing::ExitedWithCode(static_cast<int>(EXCEPTION_ACCESS_VIOLATION)), "^$");
}

}  // namespace
