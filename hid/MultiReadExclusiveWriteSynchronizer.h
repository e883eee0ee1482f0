#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// A multi-reader/exclusive-writer lock that knows which thread holds what.
//
// - Any number of threads may hold shared access at once; exclusive access
//   excludes every other thread's shared and exclusive access. Acquiring
//   waits without a time limit.
// - Both kinds are re-entrant: a thread releases as many times as it acquired.
// - The exclusive holder may take shared access without waiting.
// - A thread holding shared access may ask for exclusive access: it is granted
//   once every other thread's shared access has ended. While it waits, its own
//   shared holds do not block another thread that is upgrading too, so two
//   upgrading threads are served one after the other instead of deadlocking;
//   the second one's BeginWrite then returns false.
// - Threads waiting for exclusive access keep threads that hold nothing from
//   starting to read, so a stream of readers cannot starve a writer.
//
// Releasing access the calling thread does not hold throws std::logic_error
// and changes nothing. Destroying the lock while it is held is the caller's
// error and is not detected.
class TMultiReadExclusiveWriteSynchronizer {
public:
    TMultiReadExclusiveWriteSynchronizer() = default;
    TMultiReadExclusiveWriteSynchronizer(const TMultiReadExclusiveWriteSynchronizer&) = delete;
    TMultiReadExclusiveWriteSynchronizer& operator=(const TMultiReadExclusiveWriteSynchronizer&) =
        delete;

    void BeginRead();
    void EndRead();

    // True when no other thread obtained exclusive access between this request
    // and its grant; always true for a re-entrant acquisition.
    bool BeginWrite();
    void EndWrite();

    // Goes up by 1 each time exclusive access is granted to a thread that did
    // not already hold it. Wraps around after 2^32 grants.
    uint32_t RevisionLevel() const;

private:
    using TSharedHold = std::pair<std::thread::id, uint32_t>;  // thread, nesting depth

    std::vector<TSharedHold>::iterator FindSharedHold(std::thread::id thread);
    uint32_t SharedHoldsOf(std::thread::id thread);

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    // A short list searched linearly: few threads read at once, and reusing its
    // storage keeps an uncontended BeginRead/EndRead pair free of allocation.
    std::vector<TSharedHold> m_sharedHolds;
    uint32_t m_sharedTotal = 0;
    uint32_t m_suspendedShared = 0;  // shared holds of threads waiting in BeginWrite
    uint32_t m_waitingWriters = 0;
    std::thread::id m_owner;  // default id: nobody holds exclusive access
    uint32_t m_exclusiveDepth = 0;
    std::atomic<uint32_t> m_revision{0};
};
