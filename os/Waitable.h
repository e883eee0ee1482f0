#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>

// What a loop waits on: on Windows an object handle that turns signalled, on
// POSIX systems a file descriptor that turns readable (or hung up).
#ifdef _WIN32
using TWaitable = void*;  // a HANDLE
inline constexpr TWaitable kNoWaitable = nullptr;
#else
using TWaitable = int;
inline constexpr TWaitable kNoWaitable = -1;
#endif

// Blocks until one of waitables is ready or timeout has passed; without a
// timeout, until one is ready. Gives the index of a ready one (the lowest
// when several are), or nullopt when the time passed. With no waitables it
// sleeps for timeout. A signal handled meanwhile does not end the wait.
// Windows waits on at most 64. Throws std::system_error when the system
// cannot wait on them.
std::optional<size_t> WaitForAny(std::span<const TWaitable> waitables,
                                 std::optional<std::chrono::milliseconds> timeout);

// Whether waitable is ready now, without waiting.
bool IsReady(TWaitable waitable);
