#pragma once

#include "hid/JvHidDeviceController.h"
#include "os/Waitable.h"

enum class TWaitResult { Changed, Stop };

// Blocks until the controller may have news (its waitable is ready, or one
// poll interval has passed when it has none) or stop is ready (never, for
// kNoWaitable).
TWaitResult WaitForChange(const TJvHidDeviceController& controller, TWaitable stop);
