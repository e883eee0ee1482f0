#include "os/WakeUp.h"

#include <windows.h>

std::unique_ptr<TWakeUp> TWakeUp::Create() {
    // Manual reset: the event stays signalled until Clear, however many raises came.
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (event == nullptr)
        return nullptr;
    return std::unique_ptr<TWakeUp>(new TWakeUp(event, event));
}

TWakeUp::TWakeUp(TWaitable waitable, TWaitable raiser) : m_waitable(waitable), m_raiser(raiser) {}

TWakeUp::~TWakeUp() {
    CloseHandle(m_waitable);
}

void TWakeUp::Raise() const {
    SetEvent(m_raiser);
}

void TWakeUp::Clear() const {
    ResetEvent(m_waitable);
}
