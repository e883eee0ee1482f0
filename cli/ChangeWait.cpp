#include "cli/ChangeWait.h"

#include <poll.h>

#include <cerrno>

namespace {

constexpr int kWaitForever = -1;

}  // namespace

TWaitResult WaitForChange(const TJvHidDeviceController& controller, TChangeWaitable stop) {
    pollfd fds[2]{};
    nfds_t count = 0;
    const TChangeWaitable change = controller.ChangeWaitable();
    if (change != kNoChangeWaitable)
        fds[count++] = {change, POLLIN, 0};
    const nfds_t stopIndex = count;
    if (stop != kNoChangeWaitable)
        fds[count++] = {stop, POLLIN, 0};
    const int timeout = change != kNoChangeWaitable ? kWaitForever : controller.PollIntervalMs();
    for (;;) {
        const int ready = poll(fds, count, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (stop != kNoChangeWaitable && (fds[stopIndex].revents & (POLLIN | POLLHUP)) != 0)
            return TWaitResult::Stop;
        return TWaitResult::Changed;
    }
}
