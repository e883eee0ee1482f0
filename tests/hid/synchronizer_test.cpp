/*
 * Exercises a reentrant read/write lock that counts its holds, and the inner synchronizer that
 * ties each hold to the thread that took it. Most tests use the fixture's lock and compare its
 * read and write counts after each step. Waiting is shown with a second thread that tries to get
 * in while the test thread holds access. Holds are released on the thread that acquired them,
 * except where a test provokes the exception for doing otherwise. The last test runs readers and
 * writers together on shared data.
 */
#include "hid/uSynchronizer.h"

#include <atomic>
#include <barrier>
#include <cstdint>
#include <functional>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using ELock = EMultiReadExclusiveWriteSynchronizerExtendedException;

// Runs `enter` (which acquires and releases access) on another thread and
// checks that it has not got through while the caller still holds its access;
// then `release` gives that access up and the other thread must finish.
void ExpectWaitsUntilReleased(const std::function<void()>& enter,
                              const std::function<void()>& release) {
    std::atomic<bool> entered{false};
    // Without the latch the check below could run before the other thread has even started, and
    // would then say nothing about the lock.
    std::latch asking(1);
    std::thread other([&] {
        asking.count_down();
        enter();
        entered = true;
    });
    asking.wait();
    // This can fail only if enter returned while the caller still held its access. A thread that
    // is slow to reach enter leaves the flag false too, so scheduling delays do not fail a correct
    // lock.
    EXPECT_FALSE(entered.load());
    // Runs on the calling thread because the hold belongs to it. If it did not free the lock, the
    // join below would never return.
    release();
    other.join();
    EXPECT_TRUE(entered.load());
}

// GoogleTest builds a new fixture for each test, so every test starts with an unheld lock and
// counts of zero. The helpers act for whichever thread calls them, which lets tests run them on a
// second thread.
class LockTest : public testing::Test {
protected:
    void ExpectCounts(int32_t read, int32_t write) const {
        EXPECT_EQ(m_lock.ReadLockCount(), read);
        EXPECT_EQ(m_lock.WriteLockCount(), write);
    }

    void ReadOnce() {
        m_lock.BeginRead();
        m_lock.EndRead();
    }

    // Takes exclusive access with refusal on, checks what it sees, releases.
    void WriteOnce() {
        // The exception has to be caught here because this also runs as the body of a std::thread,
        // where an escaping exception would end the whole program. A refused BeginWrite leaves no
        // exclusive hold, so the early return must not call EndWrite.
        try {
            m_lock.BeginWrite(true);
        } catch (const ELock& error) {
            ADD_FAILURE() << error.what();
            return;
        }
        EXPECT_EQ(m_lock.ReadLockCount(), 0);
        m_lock.EndWrite();
    }

    TMultiReadExclusiveWriteSynchronizerExtended m_lock{"THidDevice"};
};

TEST(LockExceptionTest, MessageNamesTheLockOrFallsBackToTheCode) {
    struct Row {
        uint8_t code;
        const char* message;
    };
    // Codes 0 to 2 build a message from the lock's name. Any other code leaves the name out and
    // prints the number, checked at 3, the first such value, and at 255, the largest a uint8_t
    // holds.
    const Row rows[] = {
        {0, "Port is currently locked for reading!"},
        {1, "Port is not locked for writing!"},
        {2, "Port is not locked for reading!"},
        {3, "Unknown error 3"},
        {255, "Unknown error 255"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        const ELock error("Port", row.code);
        // Reads the message through the base class, so handlers that catch only Exception are
        // known to get the same text.
        const Exception& general = error;
        EXPECT_STREQ(general.what(), row.message);
        EXPECT_EQ(error.LockName(), "Port");
        EXPECT_EQ(error.ErrorCode(), row.code);
    }
}

TEST_F(LockTest, SharedAndExclusiveAccessAreReentrant) {
    EXPECT_EQ(m_lock.LockName(), "THidDevice");
    ExpectCounts(0, 0);

    m_lock.BeginRead();
    m_lock.BeginRead();
    ExpectCounts(2, 0);
    m_lock.EndRead();
    m_lock.EndRead();
    ExpectCounts(0, 0);

    EXPECT_TRUE(m_lock.BeginWrite());
    EXPECT_TRUE(m_lock.BeginWrite());
    ExpectCounts(0, 2);
    m_lock.EndWrite();
    ExpectCounts(0, 1);
    // Still held once: another thread has to wait for the last release.
    ExpectWaitsUntilReleased([this] { WriteOnce(); }, [this] { m_lock.EndWrite(); });
    ExpectCounts(0, 0);
}

TEST_F(LockTest, RefusedUpgradeKeepsTheSharedHoldAndGivesBackExclusiveAccess) {
    m_lock.BeginRead();
    try {
        m_lock.BeginWrite(true);
        FAIL() << "upgrade was granted";
    } catch (const ELock& error) {
        EXPECT_STREQ(error.what(), "THidDevice is currently locked for reading!");
        EXPECT_EQ(error.LockName(), "THidDevice");
        EXPECT_EQ(error.ErrorCode(), ELock::kLockedForReading);
    }
    // The refused call must leave exactly the state from before it: the one shared hold is still
    // counted and still needs its own EndRead.
    ExpectCounts(1, 0);
    // Exclusive access given back: another thread may read alongside us.
    std::thread reader([this] { ReadOnce(); });
    reader.join();
    EXPECT_NO_THROW(m_lock.EndRead());
    ExpectCounts(0, 0);
    // The same thread now gets exclusive access with refusal on, since it no longer has a shared
    // hold of its own.
    WriteOnce();
}

TEST_F(LockTest, UpgradeWithoutRefusalIsGranted) {
    m_lock.BeginRead();
    // Passing false lets a thread that already reads become the writer too. Both holds are then
    // counted, giving 1 and 1, and each needs its own release.
    EXPECT_TRUE(m_lock.BeginWrite(false));
    ExpectCounts(1, 1);
    m_lock.EndWrite();
    m_lock.EndRead();
    ExpectCounts(0, 0);
    WriteOnce();
}

TEST_F(LockTest, SharedInsideExclusiveIsGrantedAndBlocksANestedRefusingWrite) {
    ASSERT_TRUE(m_lock.BeginWrite());
    m_lock.BeginRead();
    ExpectCounts(1, 1);
    // Refusal looks at the thread's own shared hold, even one taken inside its exclusive hold. The
    // nested request therefore throws although the thread is already the writer, and the counts
    // stay at 1 and 1.
    EXPECT_THROW(m_lock.BeginWrite(true), ELock);
    ExpectCounts(1, 1);
    m_lock.EndRead();
    // The outer exclusive hold remains until its own EndWrite.
    ExpectWaitsUntilReleased([this] { ReadOnce(); }, [this] { m_lock.EndWrite(); });
    ExpectCounts(0, 0);
}

TEST_F(LockTest, WriterWaitsForAnotherThreadsReaderAndIsNotRefused) {
    m_lock.BeginRead();
    // WriteOnce asks with refusal on, but the shared hold belongs to another thread, so the
    // request waits instead of throwing. A throw would be reported by WriteOnce as a failure.
    ExpectWaitsUntilReleased([this] { WriteOnce(); }, [this] { m_lock.EndRead(); });
    ExpectCounts(0, 0);
}

TEST_F(LockTest, ReaderWaitsForAnotherThreadsWriter) {
    ASSERT_TRUE(m_lock.BeginWrite());
    ExpectWaitsUntilReleased([this] { ReadOnce(); }, [this] { m_lock.EndWrite(); });
    ExpectCounts(0, 0);
}

TEST_F(LockTest, RevisionCountsOnlyNewExclusiveGrants) {
    // Later checks are relative to this value, so the test does not depend on where the counter
    // starts. The outer write makes it start + 1, the refused upgrade start + 2 and the other
    // thread's write start + 3; reads and nested writes add nothing.
    const uint32_t start = m_lock.RevisionLevel();
    ReadOnce();
    EXPECT_EQ(m_lock.RevisionLevel(), start);

    m_lock.BeginWrite();
    EXPECT_EQ(m_lock.RevisionLevel(), start + 1);
    m_lock.BeginWrite();
    m_lock.BeginRead();
    EXPECT_EQ(m_lock.RevisionLevel(), start + 1);
    m_lock.EndRead();
    m_lock.EndWrite();
    m_lock.EndWrite();

    // A refused upgrade was granted before it was handed back.
    m_lock.BeginRead();
    EXPECT_THROW(m_lock.BeginWrite(true), ELock);
    m_lock.EndRead();
    EXPECT_EQ(m_lock.RevisionLevel(), start + 2);

    std::thread writer([this] { WriteOnce(); });
    writer.join();
    EXPECT_EQ(m_lock.RevisionLevel(), start + 3);
}

// Two threads that both hold shared access ask for exclusive access: neither
// can be served before both ask, and the one served second learns that
// another thread wrote in between.
TEST_F(LockTest, GrantFlagTellsAnUpgraderThatAnotherThreadWroteFirst) {
    // Holds both threads until each has shared access. Otherwise one could finish before the other
    // began to read, and both would count as undisturbed.
    std::barrier bothReading(2);
    std::atomic<int> undisturbed{0};
    std::atomic<int> disturbed{0};
    auto upgrade = [&] {
        m_lock.BeginRead();
        bothReading.arrive_and_wait();
        (m_lock.BeginWrite(false) ? undisturbed : disturbed)++;
        m_lock.EndWrite();
        m_lock.EndRead();
    };
    std::thread first(upgrade);
    std::thread second(upgrade);
    first.join();
    second.join();
    // Which thread is served first is up to the scheduler, so the test counts outcomes and does
    // not tie them to first or second.
    EXPECT_EQ(undisturbed.load(), 1);
    EXPECT_EQ(disturbed.load(), 1);
    ExpectCounts(0, 0);
}

TEST_F(LockTest, UnbalancedReleaseRaisesAndLeavesTheCountBelowZero) {
    struct Row {
        const char* name;
        std::function<void(TMultiReadExclusiveWriteSynchronizerExtended&)> release;
        uint8_t code;
        const char* message;
        int32_t read;
        int32_t write;
    };
    // An EndWrite on a fresh lock takes the write count from 0 to -1 and then raises; the
    // exception does not restore the count. EndRead does the same to the read count.
    const Row rows[] = {
        {"EndWrite", &TMultiReadExclusiveWriteSynchronizerExtended::EndWrite,
         ELock::kNotLockedForWriting, "THidDevice is not locked for writing!", 0, -1},
        {"EndRead", &TMultiReadExclusiveWriteSynchronizerExtended::EndRead,
         ELock::kNotLockedForReading, "THidDevice is not locked for reading!", -1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs its own lock, because the count left at -1 would spoil the expectations
        // of the next row.
        TMultiReadExclusiveWriteSynchronizerExtended lock("THidDevice");
        try {
            row.release(lock);
            FAIL() << "no exception";
        } catch (const ELock& error) {
            EXPECT_STREQ(error.what(), row.message);
            EXPECT_EQ(error.LockName(), "THidDevice");
            EXPECT_EQ(error.ErrorCode(), row.code);
        }
        EXPECT_EQ(lock.ReadLockCount(), row.read);
        EXPECT_EQ(lock.WriteLockCount(), row.write);
    }
}

// A thread that holds nothing releasing while another thread holds access:
// refused by the inner synchronizer, and the holder's counts stay.
TEST_F(LockTest, ReleaseByAThreadHoldingNothingLeavesTheHoldersCounts) {
    struct Row {
        const char* name;
        std::function<void(TMultiReadExclusiveWriteSynchronizerExtended&)> hold;
        std::function<void(TMultiReadExclusiveWriteSynchronizerExtended&)> release;
        int32_t read;
        int32_t write;
    };
    // BeginWrite takes an argument, so a plain member pointer would not fit the one-parameter
    // function type of hold; the lambda supplies it.
    const auto beginWrite = [](TMultiReadExclusiveWriteSynchronizerExtended& lock) {
        lock.BeginWrite(true);
    };
    const Row rows[] = {
        {"EndRead", &TMultiReadExclusiveWriteSynchronizerExtended::BeginRead,
         &TMultiReadExclusiveWriteSynchronizerExtended::EndRead, 1, 0},
        {"EndWrite", beginWrite, &TMultiReadExclusiveWriteSynchronizerExtended::EndWrite, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TMultiReadExclusiveWriteSynchronizerExtended lock("THidDevice");
        row.hold(lock);
        std::thread other([&] { EXPECT_THROW(row.release(lock), std::logic_error); });
        other.join();
        EXPECT_EQ(lock.ReadLockCount(), row.read);
        EXPECT_EQ(lock.WriteLockCount(), row.write);
        // The holder's own release still works and brings both counts back to 0, which shows that
        // the failed attempt did not use up its hold.
        row.release(lock);
        EXPECT_EQ(lock.ReadLockCount(), 0);
        EXPECT_EQ(lock.WriteLockCount(), 0);
    }
}

TEST(InnerSynchronizerTest, ReleasingWhatTheThreadDoesNotHoldThrowsAndChangesNothing) {
    TMultiReadExclusiveWriteSynchronizer synchronizer;
    EXPECT_THROW(synchronizer.EndRead(), std::logic_error);
    EXPECT_THROW(synchronizer.EndWrite(), std::logic_error);

    synchronizer.BeginRead();
    std::thread other([&] {
        EXPECT_THROW(synchronizer.EndRead(), std::logic_error);
        EXPECT_THROW(synchronizer.EndWrite(), std::logic_error);
    });
    other.join();
    synchronizer.EndRead();
    // Being granted exclusive access shows that the refused releases left no stray hold behind; a
    // leftover reader would keep this call waiting.
    EXPECT_TRUE(synchronizer.BeginWrite());
    synchronizer.EndWrite();
}

// Readers check that a writer's two-step update is never seen half done and
// that no writer holds access while they read; writers check that nobody
// reads while they write. Nested holds are mixed in on both sides.
TEST_F(LockTest, ManyReadersAndWritersUnderLoad) {
    constexpr int kReaders = 4;
    constexpr int kWriters = 2;
    constexpr int kRounds = 10000;
    // Plain integers on purpose: the lock is all that protects them, so a reader let in during a
    // write can see them differ.
    int64_t first = 0;
    int64_t second = 0;
    std::atomic<int> faults{0};
    std::barrier start(kReaders + kWriters);
    const uint32_t revisionAtStart = m_lock.RevisionLevel();

    std::vector<std::thread> threads;
    for (int i = 0; i < kReaders; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            for (int round = 0; round < kRounds; ++round) {
                m_lock.BeginRead();
                // Every third round nests, shifted by the thread's index so that the readers do
                // not all nest in the same round number.
                const bool nested = (round + i) % 3 == 0;
                if (nested)
                    m_lock.BeginRead();
                if (first != second || m_lock.WriteLockCount() != 0)
                    ++faults;
                if (nested)
                    m_lock.EndRead();
                m_lock.EndRead();
            }
        });
    }
    for (int i = 0; i < kWriters; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            for (int round = 0; round < kRounds; ++round) {
                m_lock.BeginWrite();
                // Exactly one exclusive hold and no shared one may be counted here. A reader
                // inside, or a second writer, would change the counts.
                if (m_lock.ReadLockCount() != 0 || m_lock.WriteLockCount() != 1)
                    ++faults;
                ++first;
                if ((round + i) % 2 == 0) {
                    m_lock.BeginWrite();
                    m_lock.BeginRead();
                    if (m_lock.WriteLockCount() != 2)
                        ++faults;
                    m_lock.EndRead();
                    m_lock.EndWrite();
                }
                // Comes after the nested holds have been released. If the inner EndWrite gave up
                // the outer access too early, readers could get in here and find first one ahead
                // of second.
                ++second;
                m_lock.EndWrite();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(faults.load(), 0);
    EXPECT_EQ(first, kWriters * kRounds);
    EXPECT_EQ(second, kWriters * kRounds);
    // Two writers with 10000 rounds each make 20000 new grants; the nested BeginWrite calls must
    // not add to that. The unsigned subtraction stays right even if the counter wraps.
    EXPECT_EQ(m_lock.RevisionLevel() - revisionAtStart, static_cast<uint32_t>(kWriters * kRounds));
    ExpectCounts(0, 0);
}

}  // namespace
