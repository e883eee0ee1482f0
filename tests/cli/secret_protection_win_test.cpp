// Core dumps off, as the Windows form does it (cli/SecretProtectionWin.cpp);
// secret_protection_test.cpp checks the POSIX form.
#include "cli/SecretProtection.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(SecretProtectionTest, TurnsCoreDumpsOff) {
    const UINT before = GetErrorMode();
    EXPECT_TRUE(DisableCoreDumps());
    // Error reporting, which may save a crashed process's memory, stays out.
    EXPECT_NE(GetErrorMode() & SEM_NOGPFAULTERRORBOX, 0u);
    SetErrorMode(before);
}

}  // namespace
