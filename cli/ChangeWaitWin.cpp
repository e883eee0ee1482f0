#include "cli/ChangeWait.h"

#include <windows.h>

TWaitResult WaitForChange(const TJvHidDeviceController& controller, TChangeWaitable stop) {
    HANDLE handles[2]{};
    DWORD count = 0;
    const TChangeWaitable change = controller.ChangeWaitable();
    if (change != kNoChangeWaitable)
        handles[count++] = change;
    if (stop != kNoChangeWaitable)
        handles[count++] = stop;
    const DWORD timeout =
        change != kNoChangeWaitable ? INFINITE : static_cast<DWORD>(controller.PollIntervalMs());
    // Nothing to wait on: the poll interval passes all the same.
    if (count == 0)
        Sleep(timeout);
    else
        WaitForMultipleObjects(count, handles, FALSE, timeout);
    // Asked directly: when both are ready, the wait names only the first.
    if (stop != kNoChangeWaitable && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0)
        return TWaitResult::Stop;
    return TWaitResult::Changed;
}
