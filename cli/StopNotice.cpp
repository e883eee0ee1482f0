#include "cli/StopNotice.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char kStopRequest = 1;

}  // namespace

std::unique_ptr<TStopNotice> TStopNotice::Create() {
    int fds[2];
    if (pipe(fds) != 0)
        return nullptr;
    // Owned from here on, so a failure below closes both ends.
    std::unique_ptr<TStopNotice> notice(new TStopNotice(fds[0], fds[1]));
    for (const int fd : fds)
        if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0)
            return nullptr;
    return notice;
}

TStopNotice::TStopNotice(TChangeWaitable waitable, TChangeWaitable raiser)
    : m_waitable(waitable), m_raiser(raiser) {}

TStopNotice::~TStopNotice() {
    close(m_waitable);
    close(m_raiser);
}

void TStopNotice::Raise() const {
    // write() is async-signal-safe; a full pipe already holds a request.
    [[maybe_unused]] const ssize_t written = write(m_raiser, &kStopRequest, sizeof(kStopRequest));
}
