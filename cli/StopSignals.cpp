/*
 * Routes SIGINT, SIGTERM and SIGHUP to one shared TStopNotice, and makes writes to a closed pipe
 * fail with EPIPE instead of ending the process.
 */
#include "cli/StopSignals.h"

#include <csignal>

namespace {

const TStopNotice* g_notice = nullptr;

extern "C" void RequestStop(int) {
    if (g_notice != nullptr)
        g_notice->Raise();
}

}  // namespace

void RaiseOnStopSignals(const TStopNotice& notice) {
    // Set before the handlers are installed; the notice is not owned and must outlive them.
    g_notice = &notice;
    struct sigaction stop {};
    stop.sa_handler = RequestStop;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGHUP, &stop, nullptr);
}

void FinishBeforeConsoleCloses(TRunProgress&) {}

void FailWritesToClosedPipes() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}
