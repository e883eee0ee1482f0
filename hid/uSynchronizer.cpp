/*
 * Adds hold counts, named errors and a refusal to upgrade from shared to exclusive on top of
 * m_synchronizer, which does the actual locking. Each Begin call first gains the access and then
 * counts it; each End call first takes the count back and then releases. That order keeps the
 * counts in step with the access really held, and BeginWrite relies on it to tell a thread's own
 * shared hold from another's.
 */
#include "hid/uSynchronizer.h"

#include <stdexcept>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view kNamePlaceholder = "%s";

// Turns an error code into text: code kLockedForReading for the lock "THidDevice" gives
// "THidDevice is currently locked for reading!".
std::string BuildMessage(const std::string& lockName, uint8_t errorCode) {
    std::string_view pattern;
    switch (errorCode) {
        case EMultiReadExclusiveWriteSynchronizerExtendedException::kLockedForReading:
            pattern = "%s is currently locked for reading!";
            break;
        case EMultiReadExclusiveWriteSynchronizerExtendedException::kNotLockedForWriting:
            pattern = "%s is not locked for writing!";
            break;
        case EMultiReadExclusiveWriteSynchronizerExtendedException::kNotLockedForReading:
            pattern = "%s is not locked for reading!";
            break;
        default:
            // The code is promoted to int, so it prints as a number: 7 gives "Unknown error 7".
            return "Unknown error " + std::to_string(errorCode);
    }
    std::string message(pattern);
    // Every pattern above must contain the placeholder: without it find returns npos and replace
    // throws std::out_of_range.
    message.replace(message.find(kNamePlaceholder), kNamePlaceholder.size(), lockName);
    return message;
}

}  // namespace

EMultiReadExclusiveWriteSynchronizerExtendedException::
    EMultiReadExclusiveWriteSynchronizerExtendedException(const std::string& lockName,
                                                          uint8_t errorCode)
    : Exception(BuildMessage(lockName, errorCode)), m_lockName(lockName), m_errorCode(errorCode) {}

TMultiReadExclusiveWriteSynchronizerExtended::TMultiReadExclusiveWriteSynchronizerExtended(
    std::string name)
    : m_name(std::move(name)) {}

bool TMultiReadExclusiveWriteSynchronizerExtended::BeginWrite() {
    return BeginWrite(true);
}

bool TMultiReadExclusiveWriteSynchronizerExtended::BeginWrite(bool RefuseIfReadLocked) {
    const bool undisturbed = m_synchronizer.BeginWrite();
    // A separate load and store is enough here, because the access just gained keeps other holders
    // from counting at the same time.
    m_writeCount.store(m_writeCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    // Holding exclusive access, no other thread can hold shared access: a
    // read count above 0 means this thread asked to upgrade its own.
    if (RefuseIfReadLocked && m_readCount.load() > 0) {
        // Undoes only this call's hold and count: a thread already at depth 1 goes to 2 and back
        // to 1, keeping its outer hold.
        EndWrite();
        throw EMultiReadExclusiveWriteSynchronizerExtendedException(
            m_name, EMultiReadExclusiveWriteSynchronizerExtendedException::kLockedForReading);
    }
    return undisturbed;
}

void TMultiReadExclusiveWriteSynchronizerExtended::EndWrite() {
    // Counted down before the release, since afterwards another thread may gain the access and
    // count its own hold.
    const int32_t depth = m_writeCount.load(std::memory_order_relaxed) - 1;
    m_writeCount.store(depth, std::memory_order_relaxed);
    // No exclusive hold was counted, so m_synchronizer is not asked to release anything.
    if (depth < 0) {
        throw EMultiReadExclusiveWriteSynchronizerExtendedException(
            m_name, EMultiReadExclusiveWriteSynchronizerExtendedException::kNotLockedForWriting);
    }
    try {
        m_synchronizer.EndWrite();
    } catch (const std::logic_error&) {
        // Another thread holds the access: its depth must not drift.
        m_writeCount.fetch_add(1, std::memory_order_relaxed);
        throw;
    }
}

void TMultiReadExclusiveWriteSynchronizerExtended::BeginRead() {
    m_synchronizer.BeginRead();
    // Counted only once the access is gained, so a reader still waiting is not mistaken for a
    // holder by BeginWrite.
    m_readCount.fetch_add(1);
}

void TMultiReadExclusiveWriteSynchronizerExtended::EndRead() {
    // Taken back before the release: a writer on another thread may get in as soon as EndRead
    // returns the access, and a leftover count would have it refused for a shared hold it does not
    // have.
    if (m_readCount.fetch_sub(1) - 1 < 0) {
        throw EMultiReadExclusiveWriteSynchronizerExtendedException(
            m_name, EMultiReadExclusiveWriteSynchronizerExtendedException::kNotLockedForReading);
    }
    try {
        m_synchronizer.EndRead();
    } catch (const std::logic_error&) {
        // The holds counted are other threads': the count must stay theirs.
        m_readCount.fetch_add(1);
        throw;
    }
}
