#include "os/StopRequests.h"

#include <windows.h>

#include <atomic>

#include "os/windows/ConsoleWrite.h"

namespace {

std::atomic<const TWakeUp*> g_wakeUp{nullptr};
// Set once, before g_hasLastWords says so; the handler reads it only after.
std::function<std::string()> g_lastWords;
std::atomic<bool> g_hasLastWords{false};

// Runs on a thread of its own that the system starts for the console event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    const TWakeUp* wakeUp = g_wakeUp.load();
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            // Without a wake-up the system's own handler ends the process.
            if (wakeUp == nullptr)
                return FALSE;
            wakeUp->Raise();
            return TRUE;
        case CTRL_CLOSE_EVENT:
            // The process ends when this returns: the last words first.
            if (wakeUp != nullptr)
                wakeUp->Raise();
            if (g_hasLastWords.load()) {
                const std::string line = g_lastWords();
                if (!line.empty())
                    WriteErrorLineNow(line);
            }
            return TRUE;
        default:
            return FALSE;
    }
}

void InstallHandler() {
    static const bool installed = SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
    static_cast<void>(installed);
}

}  // namespace

void RaiseOnStopRequests(const TWakeUp& wakeUp) {
    g_wakeUp = &wakeUp;
    InstallHandler();
}

void OnConsoleClose(std::function<std::string()> lastWords) {
    g_lastWords = std::move(lastWords);
    g_hasLastWords = true;
    InstallHandler();
}

void IgnoreBrokenPipes() {}
