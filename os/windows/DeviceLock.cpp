#include "os/DeviceLock.h"

#include <windows.h>
// Builds on windows.h.
#include <sddl.h>

#include <cstdint>
#include <cwctype>
#include <string>
#include <utility>

#include "os/windows/DeviceLockName.h"

const wchar_t kDeviceLockSecurity[] = L"D:(A;;0x00100001;;;WD)S:(ML;;NW;;;LW)";

std::wstring DeviceLockName(const std::string& path) {
    // Mutex names may not hold backslashes, which device paths are full of, so
    // the name carries a hash of the path instead. Paths differ only in case
    // between the calls that list a device, so the hash ignores case.
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char c : path) {
        hash ^= static_cast<unsigned char>(std::towlower(static_cast<unsigned char>(c)));
        hash *= 1099511628211ull;
    }
    std::wstring name = L"Global\\zorvan-wifi-module-";
    for (int shift = 60; shift >= 0; shift -= 4)
        name += L"0123456789abcdef"[(hash >> shift) & 0xF];
    return name;
}

namespace {

// What a turn needs, and no more: an existing mutex made with fewer rights
// for others still opens, as long as it grants these.
constexpr DWORD kTurnAccess = SYNCHRONIZE | MUTEX_MODIFY_STATE;
constexpr DWORD kNotOwnedAtStart = 0;

// The mutex of path, made with kDeviceLockSecurity when it does not exist yet.
HANDLE OpenDeviceMutex(const std::string& path) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kDeviceLockSecurity, SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return nullptr;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    const HANDLE mutex =
        CreateMutexExW(&attributes, DeviceLockName(path).c_str(), kNotOwnedAtStart, kTurnAccess);
    const DWORD error = GetLastError();
    LocalFree(descriptor);
    SetLastError(error);
    return mutex;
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
    const HANDLE mutex = OpenDeviceMutex(path);
    if (mutex == nullptr)
        return GetLastError() == ERROR_ACCESS_DENIED ? TResult::Denied : TResult::Failed;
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
