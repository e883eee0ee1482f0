/*
 * Turns stop signals into raises of one wake-up, and keeps a broken pipe from ending the process.
 */
#include "os/StopRequests.h"

#include <csignal>

namespace {

const TWakeUp* g_wakeUp = nullptr;

extern "C" void RequestStop(int) {
    if (g_wakeUp != nullptr)
        g_wakeUp->Raise();
}

void Handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

}  // namespace

void RaiseOnStopRequests(const TWakeUp& wakeUp) {
    // Set before the handlers go in, so the first signal finds it; wakeUp must outlive them.
    g_wakeUp = &wakeUp;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        Handle(signal, RequestStop);
}

void OnConsoleClose(std::function<std::string()>) {}

void IgnoreBrokenPipes() {
    Handle(SIGPIPE, SIG_IGN);
}
