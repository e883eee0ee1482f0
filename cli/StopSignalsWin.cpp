#include "cli/StopSignals.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "cli/CliOutput.h"
#include "cli/ConsoleWin.h"

namespace {

// Windows ends the process 5 s after a close (the hung-application time,
// SPI_GETHUNGAPPTIMEOUT, 5000 ms unless changed), even while the handler
// still runs; the last second is for the message.
constexpr std::chrono::milliseconds kCloseGrace{4000};

std::atomic<const TStopNotice*> g_notice{nullptr};
std::atomic<TRunProgress*> g_progress{nullptr};

// Runs on a thread of its own that the system starts for the console event.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    const TStopNotice* notice = g_notice.load();
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            // Without a notice the system's own handler ends the process.
            if (notice == nullptr)
                return FALSE;
            notice->Raise();
            return TRUE;
        case CTRL_CLOSE_EVENT:
            // The process ends when this returns: the run's module in hand first.
            if (notice != nullptr)
                notice->Raise();
            if (TRunProgress* progress = g_progress.load()) {
                const std::vector<std::string> unfinished = progress->WaitForFinish(kCloseGrace);
                if (!unfinished.empty())
                    WriteErrorLineNow(MessageLine(UnfinishedMessage(unfinished)));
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

void RaiseOnStopSignals(const TStopNotice& notice) {
    g_notice = &notice;
    InstallHandler();
}

void FinishBeforeConsoleCloses(TRunProgress& progress) {
    g_progress = &progress;
    InstallHandler();
}

void FailWritesToClosedPipes() {}
