/*
 * Wakes a waiting thread through a pipe: Raise writes a byte, which makes the read end ready for
 * poll, and Clear empties the pipe so that the next wait blocks again.
 */
#include "os/WakeUp.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>

namespace {

constexpr size_t kReadEnd = 0;
constexpr size_t kWriteEnd = 1;
constexpr size_t kClearChunk = 64;
constexpr char kRaised = 1;

bool MakeNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
           fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

}  // namespace

std::unique_ptr<TWakeUp> TWakeUp::Create() {
    std::array<int, 2> fds{};
    if (pipe(fds.data()) != 0)
        return nullptr;
    // Owned from here on, so a failure below closes both ends.
    std::unique_ptr<TWakeUp> wakeUp(new TWakeUp(fds[kReadEnd], fds[kWriteEnd]));
    // Neither end may block: Raise can run in a signal handler while the pipe is full, and Clear
    // reads until nothing is left.
    if (!MakeNonBlocking(fds[kReadEnd]) || !MakeNonBlocking(fds[kWriteEnd]))
        return nullptr;
    return wakeUp;
}

TWakeUp::TWakeUp(TWaitable waitable, TWaitable raiser) : m_waitable(waitable), m_raiser(raiser) {}

TWakeUp::~TWakeUp() {
    close(m_waitable);
    close(m_raiser);
}

void TWakeUp::Raise() const {
    // write() is async-signal-safe; a full pipe already holds a raise.
    [[maybe_unused]] const ssize_t written = write(m_raiser, &kRaised, sizeof(kRaised));
}

void TWakeUp::Clear() const {
    std::array<char, kClearChunk> raises{};
    // Ends when read fails on the empty pipe; 100 raises take reads of 64 and 36 bytes first.
    while (read(m_waitable, raises.data(), raises.size()) > 0) {
    }
}
