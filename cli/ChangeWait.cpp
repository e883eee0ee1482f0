/*
 * Blocks until the controller's waitable or stop is ready, or one poll interval passes, then
 * reports which; a ready stop wins over a change.
 */
#include "cli/ChangeWait.h"

#include <vector>

TWaitResult WaitForChange(const TJvHidDeviceController& controller, TWaitable stop) {
    std::vector<TWaitable> waitables;
    const TWaitable change = controller.ChangeWaitable();
    if (change != kNoWaitable)
        waitables.push_back(change);
    if (stop != kNoWaitable)
        waitables.push_back(stop);
    std::optional<std::chrono::milliseconds> timeout;
    // The timeout stays empty while a change waitable exists, since that one ends the wait.
    if (change == kNoWaitable)
        timeout = std::chrono::milliseconds(controller.PollIntervalMs());
    WaitForAny(waitables, timeout);
    // Asked directly: when both are ready, the wait names only the first.
    return stop != kNoWaitable && IsReady(stop) ? TWaitResult::Stop : TWaitResult::Changed;
}
