#include "cli/StopSignals.h"

#include <windows.h>

#include <atomic>

namespace {

std::atomic<const TStopNotice*> g_notice{nullptr};

// Runs on a thread of its own that the system starts for the console event.
BOOL WINAPI RequestStop(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
            if (const TStopNotice* notice = g_notice.load())
                notice->Raise();
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void RaiseOnStopSignals(const TStopNotice& notice) {
    g_notice = &notice;
    SetConsoleCtrlHandler(RequestStop, TRUE);
}
