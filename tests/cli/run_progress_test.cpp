/*
 * Checks how the end of a run is awaited. BeginWriting puts a module's label in hand and
 * EndWriting takes it out again; WaitForFinish returns the labels still in hand when its time is
 * up, and Finish, called from another thread, ends the wait early with an empty list.
 * UnfinishedMessage turns leftover labels into the text for the user.
 */
#include "cli/RunProgress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TLabels = std::vector<std::string>;

TEST(RunProgressTest, NamesTheModulesStillBeingWrittenWhenTheTimeIsUp) {
    TRunProgress progress;
    EXPECT_EQ(progress.WaitForFinish(0ms), TLabels{});
    progress.BeginWriting("module 1");
    progress.BeginWriting("module 2");
    progress.EndWriting("module 1");
    EXPECT_EQ(progress.WaitForFinish(10ms), TLabels{"module 2"});
    progress.EndWriting("module 2");
    EXPECT_EQ(progress.WaitForFinish(0ms), TLabels{});
}

TEST(RunProgressTest, FinishEndsAWaitAtOnceWhateverIsInHand) {
    TRunProgress progress;
    progress.BeginWriting("module 1");
    TLabels unfinished{"not returned"};
    // An hour: the test would hang if Finish did not wake the waiter.
    std::thread waiter([&] { unfinished = progress.WaitForFinish(std::chrono::hours(1)); });
    // This may run before the waiter has begun to wait or after it. Both orders must end the wait,
    // so Finish has to leave a lasting state and not only a wake-up.
    progress.Finish();
    waiter.join();
    EXPECT_EQ(unfinished, TLabels{});
    EXPECT_EQ(progress.WaitForFinish(std::chrono::hours(1)), TLabels{});
}

TEST(RunProgressTest, MessageNamesEveryUnfinishedModule) {
    const std::string one = UnfinishedMessage({"module 1 (serial ZW-000101, virtual/hidraw1)"});
    EXPECT_NE(one.find("module 1 (serial ZW-000101, virtual/hidraw1)"), std::string::npos) << one;
    EXPECT_NE(one.find("write it again"), std::string::npos) << one;
    const std::string two = UnfinishedMessage({"module 1 (a)", "module 2 (b)"});
    EXPECT_NE(two.find("module 1 (a), module 2 (b)"), std::string::npos) << two;
    EXPECT_NE(two.find("write them again"), std::string::npos) << two;
}

}  // namespace
