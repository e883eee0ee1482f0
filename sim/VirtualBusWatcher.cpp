/*
 * Ties a wake-up to the bus's listener list: Create registers a finished watcher, and the
 * destructor takes it off again before the wake-up it raises is destroyed.
 */
#include "sim/VirtualBusWatcher.h"

#include "sim/VirtualHidBus.h"

std::unique_ptr<TVirtualBusWatcher> TVirtualBusWatcher::Create() {
    std::unique_ptr<TWakeUp> wakeUp = TWakeUp::Create();
    if (!wakeUp)
        return nullptr;
    std::unique_ptr<TVirtualBusWatcher> watcher(new TVirtualBusWatcher(std::move(wakeUp)));
    TVirtualHidBus::Instance().AddChangeListener(*watcher);
    return watcher;
}

TVirtualBusWatcher::TVirtualBusWatcher(std::unique_ptr<TWakeUp> wakeUp)
    : m_wakeUp(std::move(wakeUp)) {}

TVirtualBusWatcher::~TVirtualBusWatcher() {
    TVirtualHidBus::Instance().RemoveChangeListener(*this);
}
