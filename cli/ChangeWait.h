#pragma once

#include "hid/DeviceChangeWatcher.h"
#include "hid/JvHidDeviceController.h"

enum class TWaitResult { Changed, Stop };

// Blocks until the controller may have news (its waitable is ready, or one
// poll interval has passed when it has none) or stop is ready (never, for
// kNoChangeWaitable). poll() on POSIX systems (ChangeWait.cpp),
// WaitForMultipleObjects on Windows (ChangeWaitWin.cpp).
TWaitResult WaitForChange(const TJvHidDeviceController& controller, TChangeWaitable stop);
