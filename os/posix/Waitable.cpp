/*
 * Waits with poll until one of several descriptors is ready or the time runs out; IsReady is the
 * same wait on one descriptor with no time allowed.
 */
#include "os/Waitable.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

namespace {

constexpr int kWaitForever = -1;
constexpr short kReady = POLLIN | POLLHUP | POLLERR;

int PollTimeout(std::optional<std::chrono::milliseconds> timeout,
                std::chrono::steady_clock::time_point deadline) {
    if (!timeout)
        return kWaitForever;
    // Rounded up so that the wait does not end early: 0.4 ms left gives 1. A deadline already
    // passed gives 0, as a negative timeout would make poll wait for ever.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace

std::optional<size_t> WaitForAny(std::span<const TWaitable> waitables,
                                 std::optional<std::chrono::milliseconds> timeout) {
    std::vector<pollfd> watched;
    watched.reserve(waitables.size());
    for (const TWaitable waitable : waitables)
        watched.push_back({waitable, POLLIN, 0});
    const auto deadline =
        std::chrono::steady_clock::now() + timeout.value_or(std::chrono::milliseconds(0));
    for (;;) {
        const int ready = poll(watched.data(), watched.size(), PollTimeout(timeout, deadline));
        // A signal cut the wait short; the next poll gets only what is left until the deadline.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            throw std::system_error(errno, std::generic_category(), "poll");
        // When several are ready the first wins, so the caller's order sets the priority.
        for (size_t i = 0; i < watched.size(); ++i)
            if ((watched[i].revents & kReady) != 0)
                return i;
        return std::nullopt;
    }
}

bool IsReady(TWaitable waitable) {
    const TWaitable one[] = {waitable};
    return WaitForAny(one, std::chrono::milliseconds(0)).has_value();
}
