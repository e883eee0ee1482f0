#include <shared_mutex>

#include <benchmark/benchmark.h>

#include "hid/uSynchronizer.h"

// Uncontended lock and release pairs on one thread: the counting lock against
// the standard library's shared mutex, its baseline in the same run.

namespace {

void BM_CountingLockReadPair(benchmark::State& state) {
    TMultiReadExclusiveWriteSynchronizerExtended lock("THidDevice");
    for (auto _ : state) {
        lock.BeginRead();
        lock.EndRead();
    }
}
BENCHMARK(BM_CountingLockReadPair);

void BM_CountingLockWritePair(benchmark::State& state) {
    TMultiReadExclusiveWriteSynchronizerExtended lock("THidDevice");
    for (auto _ : state) {
        benchmark::DoNotOptimize(lock.BeginWrite());
        lock.EndWrite();
    }
}
BENCHMARK(BM_CountingLockWritePair);

void BM_SharedMutexSharedPair(benchmark::State& state) {
    std::shared_mutex mutex;
    for (auto _ : state) {
        mutex.lock_shared();
        mutex.unlock_shared();
    }
}
BENCHMARK(BM_SharedMutexSharedPair);

void BM_SharedMutexExclusivePair(benchmark::State& state) {
    std::shared_mutex mutex;
    for (auto _ : state) {
        mutex.lock();
        mutex.unlock();
    }
}
BENCHMARK(BM_SharedMutexExclusivePair);

}  // namespace
