#include "os/DeviceLock.h"

#include <windows.h>

#include <cstdint>
#include <cwctype>
#include <string>
#include <utility>

namespace {

// Mutex names may not hold backslashes, which device paths are full of, so the
// name carries a hash of the path instead. Paths differ only in case between
// the calls that list a device, so the hash ignores case.
std::wstring MutexName(const std::string& path) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char c : path) {
        hash ^= static_cast<unsigned char>(std::towlower(static_cast<unsigned char>(c)));
        hash *= 1099511628211ull;
    }
    std::wstring name = L"Global\\zorvan-wifi-module-";
    for (int shift = 60; shift >= 0; shift -= 4)
        name += L"0123456789abcdef"[(hash >> shift) & 0xF];
    // Global: a program in another session (a service, a second user) sees it too.
    return name;
}

}  // namespace

struct TDeviceLock::THeld {
    HANDLE Mutex = nullptr;
};

TDeviceLock::TDeviceLock(std::unique_ptr<THeld> held) : m_held(std::move(held)) {}

TDeviceLock::~TDeviceLock() {
    ReleaseMutex(m_held->Mutex);
    CloseHandle(m_held->Mutex);
}

TDeviceLock::TResult TDeviceLock::Take(const std::string& path, std::chrono::milliseconds wait,
                                       std::unique_ptr<TDeviceLock>& lock) {
    lock.reset();
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, MutexName(path).c_str());
    if (mutex == nullptr)
        return TResult::Failed;
    switch (WaitForSingleObject(mutex, static_cast<DWORD>(wait.count()))) {
        // Abandoned: its holder died mid-exchange; the next exchange drains
        // whatever that one left queued.
        case WAIT_OBJECT_0:
        case WAIT_ABANDONED: {
            auto held = std::make_unique<THeld>();
            held->Mutex = mutex;
            lock.reset(new TDeviceLock(std::move(held)));
            return TResult::Taken;
        }
        case WAIT_TIMEOUT:
            CloseHandle(mutex);
            return TResult::Busy;
        default:
            CloseHandle(mutex);
            return TResult::Failed;
    }
}
