#include "sim/VirtualBusWatcher.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>

#include "sim/VirtualHidBus.h"

namespace {

constexpr size_t kReadEnd = 0;
constexpr size_t kWriteEnd = 1;
constexpr size_t kDrainChunk = 64;
constexpr char kChangeNotice = 1;

bool MakeNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
           fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

}  // namespace

std::unique_ptr<TVirtualBusWatcher> TVirtualBusWatcher::Create() {
    std::array<int, 2> fds{};
    if (pipe(fds.data()) != 0)
        return nullptr;
    // Owned from here on, so a failure below closes both ends.
    std::unique_ptr<TVirtualBusWatcher> watcher(
        new TVirtualBusWatcher(fds[kReadEnd], fds[kWriteEnd]));
    if (!MakeNonBlocking(fds[kReadEnd]) || !MakeNonBlocking(fds[kWriteEnd]))
        return nullptr;
    TVirtualHidBus::Instance().AddChangeListener(*watcher);
    return watcher;
}

TVirtualBusWatcher::TVirtualBusWatcher(TChangeWaitable waitable, TChangeWaitable notifier)
    : m_waitable(waitable), m_notifier(notifier) {}

TVirtualBusWatcher::~TVirtualBusWatcher() {
    TVirtualHidBus::Instance().RemoveChangeListener(*this);
    close(m_waitable);
    close(m_notifier);
}

void TVirtualBusWatcher::Drain() {
    std::array<char, kDrainChunk> notices{};
    while (read(m_waitable, notices.data(), notices.size()) > 0) {
    }
}

void TVirtualBusWatcher::Notify() {
    // A full pipe already holds a pending notice; one is all a watcher needs.
    [[maybe_unused]] const ssize_t written =
        write(m_notifier, &kChangeNotice, sizeof(kChangeNotice));
}
