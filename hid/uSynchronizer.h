#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "hid/MultiReadExclusiveWriteSynchronizer.h"
#include "text/Exception.h"

// Raised by TMultiReadExclusiveWriteSynchronizerExtended on misuse. The
// message names the lock; a code without a message of its own reads
// "Unknown error <code>".
class EMultiReadExclusiveWriteSynchronizerExtendedException : public Exception {
public:
    static constexpr uint8_t kLockedForReading = 0;     // refused upgrade of shared access
    static constexpr uint8_t kNotLockedForWriting = 1;  // EndWrite without BeginWrite
    static constexpr uint8_t kNotLockedForReading = 2;  // EndRead without BeginRead

    EMultiReadExclusiveWriteSynchronizerExtendedException(const std::string& lockName,
                                                          uint8_t errorCode);

    const std::string& LockName() const { return m_lockName; }
    uint8_t ErrorCode() const { return m_errorCode; }

private:
    std::string m_lockName;
    uint8_t m_errorCode;
};

// A named multi-reader/exclusive-writer lock that counts its holds and turns
// unbalanced releases into exceptions.
//
// Every BeginRead is matched by one EndRead on the same thread, every
// BeginWrite that returns normally by one EndWrite on the same thread; a
// BeginWrite that throws leaves nothing to release.
//
// The queries read the counts without taking the lock: from another thread
// their answer may be out of date as soon as it is given.
class TMultiReadExclusiveWriteSynchronizerExtended {
public:
    explicit TMultiReadExclusiveWriteSynchronizerExtended(std::string name);
    TMultiReadExclusiveWriteSynchronizerExtended(
        const TMultiReadExclusiveWriteSynchronizerExtended&) = delete;
    TMultiReadExclusiveWriteSynchronizerExtended& operator=(
        const TMultiReadExclusiveWriteSynchronizerExtended&) = delete;

    // Same as BeginWrite(true).
    bool BeginWrite();
    // Waits for exclusive access and returns the inner synchronizer's grant
    // flag. With RefuseIfReadLocked set, a caller that holds shared access
    // gets the exclusive access taken back and the exception with code
    // kLockedForReading; its shared access and both counts stay as they were.
    bool BeginWrite(bool RefuseIfReadLocked);
    // Throws code kNotLockedForWriting when the write count drops below 0;
    // the count then stays at that value and nothing is released. When another
    // thread holds the access, the inner synchronizer's std::logic_error
    // passes on and the count is as before.
    void EndWrite();

    void BeginRead();
    // Throws code kNotLockedForReading when the read count drops below 0;
    // the count then stays at that value and nothing is released. When only
    // other threads hold shared access, the inner synchronizer's
    // std::logic_error passes on and the count is as before.
    void EndRead();

    const std::string& LockName() const { return m_name; }
    // Shared holds outstanding over all threads, each nested hold counted.
    int32_t ReadLockCount() const { return m_readCount.load(); }
    // Nesting depth of the thread that holds exclusive access.
    int32_t WriteLockCount() const { return m_writeCount.load(std::memory_order_relaxed); }
    uint32_t RevisionLevel() const { return m_synchronizer.RevisionLevel(); }

private:
    TMultiReadExclusiveWriteSynchronizer m_synchronizer;
    std::atomic<int32_t> m_readCount{0};
    // Changed only by the thread holding exclusive access; atomic only so that
    // queries from other threads are not data races.
    std::atomic<int32_t> m_writeCount{0};
    const std::string m_name;
};
