/*
 * Keeps one record of who holds what behind a mutex that is held only while the record is read or
 * changed, not while a caller works under its access. BeginRead and BeginWrite wait on a single
 * condition variable until the record lets them in, then enter themselves. EndRead and the
 * outermost EndWrite take the entry out and wake all waiters, since readers, writers and upgraders
 * wait there for different conditions.
 */
#include "hid/MultiReadExclusiveWriteSynchronizer.h"

#include <algorithm>
#include <stdexcept>

void TMultiReadExclusiveWriteSynchronizer::BeginRead() {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(m_mutex);
    // A thread that already holds either kind of access must never wait here:
    // the writer it would wait for may be waiting for this very thread.
    if (m_owner != self && SharedHoldsOf(self) == 0) {
        m_released.wait(lock,
                        [this] { return m_owner == std::thread::id() && m_waitingWriters == 0; });
    }
    const auto holder = FindSharedHold(self);
    if (holder == m_sharedHolds.end())
        m_sharedHolds.emplace_back(self, 1);
    else
        ++holder->second;
    ++m_sharedTotal;
}

void TMultiReadExclusiveWriteSynchronizer::EndRead() {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(m_mutex);
    const auto holder = FindSharedHold(self);
    if (holder == m_sharedHolds.end())
        throw std::logic_error("EndRead by a thread that holds no shared access");
    // The order of the list means nothing, so the last entry fills the gap and no others need to
    // move.
    if (--holder->second == 0) {
        *holder = m_sharedHolds.back();
        m_sharedHolds.pop_back();
    }
    --m_sharedTotal;
    lock.unlock();
    m_released.notify_all();
}

bool TMultiReadExclusiveWriteSynchronizer::BeginWrite() {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(m_mutex);
    if (m_owner == self) {
        ++m_exclusiveDepth;
        return true;
    }
    const uint32_t ownShared = SharedHoldsOf(self);
    const uint32_t revisionAtRequest = m_revision.load(std::memory_order_relaxed);
    ++m_waitingWriters;
    // Two threads with one shared hold each, both upgrading: the first sees total 2 against
    // suspended 1 and waits; the second makes it 2 against 2 and goes ahead. The first follows
    // once the second has ended both its accesses.
    m_suspendedShared += ownShared;
    m_released.wait(lock, [this, ownShared] {
        if (m_owner != std::thread::id())
            return false;
        // An upgrading thread may pass the suspended holds of other upgraders;
        // a thread that holds nothing waits for every shared hold to end.
        return ownShared > 0 ? m_sharedTotal == m_suspendedShared : m_sharedTotal == 0;
    });
    --m_waitingWriters;
    m_suspendedShared -= ownShared;
    m_owner = self;
    m_exclusiveDepth = 1;
    // Compared before the thread counts its own grant, which would otherwise look like another
    // writer's.
    const bool undisturbed = m_revision.load(std::memory_order_relaxed) == revisionAtRequest;
    m_revision.fetch_add(1, std::memory_order_relaxed);
    return undisturbed;
}

void TMultiReadExclusiveWriteSynchronizer::EndWrite() {
    std::unique_lock lock(m_mutex);
    if (m_owner != std::this_thread::get_id())
        throw std::logic_error("EndWrite by a thread that holds no exclusive access");
    if (--m_exclusiveDepth > 0)
        return;
    // Shared holds taken during exclusive access stay in the list, so such a thread goes on as a
    // reader.
    m_owner = std::thread::id();
    lock.unlock();
    m_released.notify_all();
}

uint32_t TMultiReadExclusiveWriteSynchronizer::RevisionLevel() const {
    return m_revision.load(std::memory_order_relaxed);
}

std::vector<TMultiReadExclusiveWriteSynchronizer::TSharedHold>::iterator
TMultiReadExclusiveWriteSynchronizer::FindSharedHold(std::thread::id thread) {
    return std::find_if(m_sharedHolds.begin(), m_sharedHolds.end(),
                        [thread](const TSharedHold& hold) { return hold.first == thread; });
}

uint32_t TMultiReadExclusiveWriteSynchronizer::SharedHoldsOf(std::thread::id thread) {
    const auto holder = FindSharedHold(thread);
    return holder == m_sharedHolds.end() ? 0 : holder->second;
}
