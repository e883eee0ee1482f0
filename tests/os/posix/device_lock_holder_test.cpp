// The device lock as POSIX systems keep it: an flock on the device node, which
// the system lets go of with the holder's last descriptor.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "os/DeviceLock.h"
#include "tests/support/ScratchFolder.h"

namespace {

using namespace std::chrono_literals;
using TResult = TDeviceLock::TResult;

TEST(DeviceLockHolderTest, AHolderKilledMidExchangeLetsGo) {
    const std::filesystem::path folder = MakeScratchFolder("zorvan-lock-");
    const std::string node = Utf8Path(folder / "node");
    std::ofstream(folder / "node").put('\0');
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);

    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        std::unique_ptr<TDeviceLock> lock;
        const char taken = TDeviceLock::Take(node, 0ms, lock) == TResult::Taken ? 'y' : 'n';
        if (write(ready[1], &taken, 1) != 1)
            _exit(1);
        for (;;)
            pause();
    }
    close(ready[1]);
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    close(ready[0]);
    EXPECT_EQ(taken, 'y');

    std::unique_ptr<TDeviceLock> lock;
    EXPECT_EQ(TDeviceLock::Take(node, 20ms, lock), TResult::Busy);
    kill(holder, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    EXPECT_EQ(TDeviceLock::Take(node, 0ms, lock), TResult::Taken);
    lock.reset();
    std::filesystem::remove_all(folder);
}

// The device leaves while another program holds its lock: the waiter learns
// at once, not as Busy at the end of its wait.
TEST(DeviceLockHolderTest, AWaiterLetsGoOfANodeThatLeaves) {
    const std::filesystem::path folder = MakeScratchFolder("zorvan-lock-");
    const std::string node = Utf8Path(folder / "node");
    std::ofstream(folder / "node").put('\0');
    std::unique_ptr<TDeviceLock> held;
    ASSERT_EQ(TDeviceLock::Take(node, 0ms, held), TResult::Taken);

    std::thread waiter([&node] {
        std::unique_ptr<TDeviceLock> lock;
        // Longer than any test may take: only the node's leaving ends the wait.
        EXPECT_EQ(TDeviceLock::Take(node, 1h, lock), TResult::Failed);
        EXPECT_EQ(lock, nullptr);
    });
    std::this_thread::sleep_for(20ms);
    std::filesystem::remove(folder / "node");
    waiter.join();
    held.reset();
    std::filesystem::remove_all(folder);
}

// The node of a device that left: no lock, rather than a lock on nothing.
TEST(DeviceLockHolderTest, ANodeThatIsGoneCannotBeLocked) {
    std::unique_ptr<TDeviceLock> lock;
    EXPECT_EQ(TDeviceLock::Take("/dev/zorvan-no-such-node", 0ms, lock), TResult::Failed);
    EXPECT_EQ(lock, nullptr);
}

}  // namespace
