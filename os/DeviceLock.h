#pragma once

#include <chrono>
#include <memory>
#include <string>

// An exclusive lock on one device that every process on the machine sees,
// named by the device's path: on POSIX systems an flock on the device node
// itself (opened read-only for it), on Windows a named mutex in the global
// namespace derived from the path, which every program of the machine, of any
// user and any integrity level, may wait on and release. The system lets go
// of it when the holder dies, so a program killed mid-exchange blocks nobody.
//
// Within one process two locks on the same path exclude each other as two
// processes' would on POSIX systems; a Windows mutex lets the thread that
// holds it take it again, which no caller relies on.
class TDeviceLock {
public:
    enum class TResult {
        Taken,
        Busy,  // another holder kept it for the whole wait
        // The system keeps this process out of the lock: on Windows, a mutex
        // of the same name made without the rights this program gives every
        // other (by an older version run as another user or as administrator,
        // or by a program squatting on the name). It goes when its makers end.
        Denied,
        // The system could not lock: no rights to the node, or the node has
        // gone, also while waiting (a Windows mutex cannot tell that; the
        // wait there ends in Busy).
        Failed,
    };

    // Takes the lock on path, waiting at most wait for another holder to let
    // go; lock holds it on Taken and is empty otherwise.
    static TResult Take(const std::string& path, std::chrono::milliseconds wait,
                        std::unique_ptr<TDeviceLock>& lock);

    // Releases the lock. On Windows on the thread that took it.
    ~TDeviceLock();
    TDeviceLock(const TDeviceLock&) = delete;
    TDeviceLock& operator=(const TDeviceLock&) = delete;

private:
    struct THeld;
    explicit TDeviceLock(std::unique_ptr<THeld> held);

    std::unique_ptr<THeld> m_held;
};
