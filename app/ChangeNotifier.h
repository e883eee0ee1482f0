#pragma once

#include <QObject>

#include <functional>
#include <memory>

#include "hid/DeviceChangeWatcher.h"

// Calls onReady from the event loop each time waitable becomes ready: a
// socket notifier on a file descriptor, an event notifier on a Windows event.
// Stops when the returned object is deleted.
std::unique_ptr<QObject> NotifyWhenReady(TWaitable waitable, std::function<void()> onReady);
