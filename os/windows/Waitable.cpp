/*
 * Waits on Windows handles: WaitForAny sleeps until one is signalled or the time is up and gives
 * its index, and IsReady asks about one handle without waiting.
 */
#include "os/Waitable.h"

#include <windows.h>

#include <system_error>

std::optional<size_t> WaitForAny(std::span<const TWaitable> waitables,
                                 std::optional<std::chrono::milliseconds> timeout) {
    const DWORD milliseconds = timeout ? static_cast<DWORD>(timeout->count()) : INFINITE;
    // Nothing to wait on: the time passes all the same.
    if (waitables.empty()) {
        Sleep(milliseconds);
        return std::nullopt;
    }
    const DWORD result = WaitForMultipleObjects(static_cast<DWORD>(waitables.size()),
                                                waitables.data(), FALSE, milliseconds);
    if (result == WAIT_TIMEOUT)
        return std::nullopt;
    // When several are signalled the lowest index wins, so earlier waitables take precedence: with
    // 1 and 3 signalled, the result is 1.
    if (result >= WAIT_OBJECT_0 && result < WAIT_OBJECT_0 + waitables.size())
        return result - WAIT_OBJECT_0;
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                            "WaitForMultipleObjects");
}

bool IsReady(TWaitable waitable) {
    return WaitForSingleObject(waitable, 0) == WAIT_OBJECT_0;
}
