/*
 * Checks the wake-up object and the waits built on it. A raise keeps its waitable ready until
 * Clear, and WaitForAny gives the index of a ready waitable, or nullopt once the time is over.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "os/Waitable.h"
#include "os/WakeUp.h"

namespace {

using std::chrono::milliseconds;

// A failed EXPECT does not end the test, so the callers still assert that the pointer is not null
// before they use it.
std::unique_ptr<TWakeUp> MakeWakeUp() {
    std::unique_ptr<TWakeUp> wakeUp = TWakeUp::Create();
    EXPECT_NE(wakeUp, nullptr);
    return wakeUp;
}

TEST(WakeUpTest, StaysReadyUntilClearedHoweverOftenRaised) {
    const std::unique_ptr<TWakeUp> wakeUp = MakeWakeUp();
    ASSERT_NE(wakeUp, nullptr);
    EXPECT_FALSE(IsReady(wakeUp->Waitable()));
    // More raises than a 64 KiB pipe holds: a signal handler's raise must never block.
    for (int i = 0; i < 70000; ++i)
        wakeUp->Raise();
    EXPECT_TRUE(IsReady(wakeUp->Waitable()));
    EXPECT_TRUE(IsReady(wakeUp->Waitable())) << "looking does not take the raise";
    wakeUp->Clear();
    EXPECT_FALSE(IsReady(wakeUp->Waitable()));
    wakeUp->Raise();
    EXPECT_TRUE(IsReady(wakeUp->Waitable())) << "ready again after a clear";
}

TEST(WaitForAnyTest, NamesTheReadyOneOrTheTimeout) {
    const std::unique_ptr<TWakeUp> first = MakeWakeUp();
    const std::unique_ptr<TWakeUp> second = MakeWakeUp();
    ASSERT_TRUE(first && second);
    const std::vector<TWaitable> both = {first->Waitable(), second->Waitable()};

    EXPECT_EQ(WaitForAny(both, milliseconds(0)), std::nullopt);
    EXPECT_EQ(WaitForAny(both, milliseconds(20)), std::nullopt);
    EXPECT_EQ(WaitForAny({}, milliseconds(1)), std::nullopt)
        << "nothing to wait on: the time passes";

    // Raised before the wait, which is given no timeout and so relies on something being ready.
    second->Raise();
    EXPECT_EQ(WaitForAny(both, std::nullopt), 1u);
    // second was never cleared, so both are ready now and index 0 must win over 1.
    first->Raise();
    EXPECT_EQ(WaitForAny(both, std::nullopt), 0u) << "the lowest of several ready";
}

}  // namespace
