#include "os/DeviceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

namespace {

// flock cannot wait with a time limit, so a waiter asks again this often; a
// holder's exchange takes milliseconds.
constexpr std::chrono::milliseconds kRetryInterval{1};

}  // namespace

struct TDeviceLock::THeld {
    int Fd = -1;
};

TDeviceLock::TDeviceLock(std::unique_ptr<THeld> held) : m_held(std::move(held)) {}

TDeviceLock::~TDeviceLock() {
    // Closing the descriptor releases its lock.
    close(m_held->Fd);
}

TDeviceLock::TResult TDeviceLock::Take(const std::string& path, std::chrono::milliseconds wait,
                                       std::unique_ptr<TDeviceLock>& lock) {
    lock.reset();
    // O_NONBLOCK: the descriptor is only ever locked, never read.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return TResult::Failed;
    auto held = std::make_unique<THeld>();
    held->Fd = fd;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lock.reset(new TDeviceLock(std::move(held)));
            return TResult::Taken;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            close(fd);
            return TResult::Failed;
        }
        // A device that leaves takes its node with it while the holder's lock
        // lives on: waiting longer would only end in Busy.
        struct stat node {};
        if (fstat(fd, &node) != 0 || node.st_nlink == 0) {
            close(fd);
            return TResult::Failed;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            close(fd);
            return TResult::Busy;
        }
        std::this_thread::sleep_for(kRetryInterval);
    }
}
