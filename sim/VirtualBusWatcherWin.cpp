/*
 * Backs the watcher with one Windows event: the bus sets it through Notify and Drain resets it, so
 * notices that come between two drains count as one.
 */
#include "sim/VirtualBusWatcher.h"

#include <windows.h>

#include "sim/VirtualHidBus.h"

std::unique_ptr<TVirtualBusWatcher> TVirtualBusWatcher::Create() {
    // Manual reset: the event stays signalled until Drain, however many notices came.
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (event == nullptr)
        return nullptr;
    std::unique_ptr<TVirtualBusWatcher> watcher(new TVirtualBusWatcher(event, event));
    TVirtualHidBus::Instance().AddChangeListener(*watcher);
    return watcher;
}

TVirtualBusWatcher::TVirtualBusWatcher(TChangeWaitable waitable, TChangeWaitable notifier)
    : m_waitable(waitable), m_notifier(notifier) {}

TVirtualBusWatcher::~TVirtualBusWatcher() {
    // Off the list first: the bus must not signal a handle already closed.
    TVirtualHidBus::Instance().RemoveChangeListener(*this);
    CloseHandle(m_waitable);
}

void TVirtualBusWatcher::Drain() {
    ResetEvent(m_waitable);
}

void TVirtualBusWatcher::Notify() {
    SetEvent(m_notifier);
}
