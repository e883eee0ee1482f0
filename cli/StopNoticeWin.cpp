/*
 * Carries a stop request on one Win32 event, which Raise sets and a waiting run sees through
 * Waitable.
 */
#include "cli/StopNotice.h"

#include <windows.h>

std::unique_ptr<TStopNotice> TStopNotice::Create() {
    // Manual reset: once raised it stays raised.
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (event == nullptr)
        return nullptr;
    return std::unique_ptr<TStopNotice>(new TStopNotice(event, event));
}

TStopNotice::TStopNotice(TChangeWaitable waitable, TChangeWaitable raiser)
    : m_waitable(waitable), m_raiser(raiser) {}

TStopNotice::~TStopNotice() {
    // m_raiser is the same handle here, so closing both would close it twice.
    CloseHandle(m_waitable);
}

void TStopNotice::Raise() const {
    SetEvent(m_raiser);
}
