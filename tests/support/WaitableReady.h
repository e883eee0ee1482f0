#pragma once

#include "hid/DeviceChangeWatcher.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#endif

// Whether a change watcher's waitable is ready now, as the event loop waiting
// on it would find it.
inline bool WaitableReady(TChangeWaitable waitable) {
#ifdef _WIN32
    return WaitForSingleObject(waitable, 0) == WAIT_OBJECT_0;
#else
    pollfd watched{waitable, POLLIN, 0};
    return poll(&watched, 1, 0) == 1 && (watched.revents & POLLIN) != 0;
#endif
}
