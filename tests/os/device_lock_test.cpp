/*
 * Checks that a device lock has one holder at a time. While the fixture's scratch file is locked,
 * a taker on another thread gets Busy and no lock object; once the first lock object is destroyed,
 * a new taker succeeds.
 */
#include "os/DeviceLock.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/ScratchFolder.h"

namespace {

using namespace std::chrono_literals;
using TResult = TDeviceLock::TResult;

class DeviceLockTest : public testing::Test {
protected:
    DeviceLockTest()
        : m_folder(MakeScratchFolder("zorvan-lock-")), m_path(Utf8Path(m_folder / "node")) {
        std::ofstream(m_folder / "node").put('\0');
    }
    ~DeviceLockTest() override { std::filesystem::remove_all(m_folder); }

    // Declared before m_path because members are initialized in declaration order and m_path is
    // built from it.
    std::filesystem::path m_folder;
    std::string m_path;
};

TEST_F(DeviceLockTest, OneHolderAtATimeUntilItLetsGo) {
    std::unique_ptr<TDeviceLock> first;
    ASSERT_EQ(TDeviceLock::Take(m_path, 0ms, first), TResult::Taken);
    ASSERT_NE(first, nullptr);

    // From another thread: a Windows mutex lets its own thread in again.
    std::thread([this] {
        std::unique_ptr<TDeviceLock> second;
        EXPECT_EQ(TDeviceLock::Take(m_path, 20ms, second), TResult::Busy);
        EXPECT_EQ(second, nullptr);
    }).join();

    // The next Take waits 0 ms, so the lock must be free by the time reset returns.
    first.reset();
    std::thread([this] {
        std::unique_ptr<TDeviceLock> second;
        EXPECT_EQ(TDeviceLock::Take(m_path, 0ms, second), TResult::Taken);
    }).join();
}

}  // namespace
