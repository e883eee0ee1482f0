#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

// A barrier, a latch and a semaphore for tests that coordinate threads, on a
// mutex and a condition variable. Not std::barrier, std::latch and
// std::counting_semaphore: libstdc++ 12 makes those wait through a pool of
// its own wherever there is no futex, and there they lose wake-ups
// (mingw-w64 under wine: 2 of 3 runs of 3000 two-thread barrier rounds hung).

// Lets count threads through together, as often as they arrive.
class TBarrier {
public:
    explicit TBarrier(size_t count) : m_count(count) {}
    TBarrier(const TBarrier&) = delete;
    TBarrier& operator=(const TBarrier&) = delete;

    void ArriveAndWait() {
        std::unique_lock lock(m_mutex);
        const size_t round = m_round;
        if (++m_arrived == m_count) {
            m_arrived = 0;
            ++m_round;
            m_changed.notify_all();
            return;
        }
        m_changed.wait(lock, [this, round] { return m_round != round; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const size_t m_count;
    size_t m_arrived = 0;
    size_t m_round = 0;
};

// Opens once CountDown has been called count times; Wait blocks until then.
class TLatch {
public:
    explicit TLatch(size_t count) : m_count(count) {}
    TLatch(const TLatch&) = delete;
    TLatch& operator=(const TLatch&) = delete;

    void CountDown() {
        const std::lock_guard lock(m_mutex);
        if (m_count > 0 && --m_count == 0)
            m_opened.notify_all();
    }
    void Wait() {
        std::unique_lock lock(m_mutex);
        m_opened.wait(lock, [this] { return m_count == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    size_t m_count;
};

// Counts releases; TryAcquireFor takes one, waiting at most timeout for it.
class TSemaphore {
public:
    TSemaphore() = default;
    TSemaphore(const TSemaphore&) = delete;
    TSemaphore& operator=(const TSemaphore&) = delete;

    void Release() {
        const std::lock_guard lock(m_mutex);
        ++m_count;
        m_released.notify_one();
    }
    template <class TDuration>
    bool TryAcquireFor(TDuration timeout) {
        std::unique_lock lock(m_mutex);
        if (!m_released.wait_for(lock, timeout, [this] { return m_count > 0; }))
            return false;
        --m_count;
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    size_t m_count = 0;
};
