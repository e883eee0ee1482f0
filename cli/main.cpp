#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "cli/DeviceAccess.h"
#include "cli/SecretProtection.h"
#include "cli/TerminalPrompt.h"
#include "hid/HidDeviceControllerFactory.h"
#include "sim/DemoDevices.h"
#include "sim/VirtualHidBus.h"
#include "sim/VirtualHidDeviceController.h"

namespace {

// The writing end of the stop pipe, for the signal handler.
volatile sig_atomic_t g_stopWriteFd = -1;

extern "C" void RequestStop(int) {
    const char notice = 1;
    if (g_stopWriteFd >= 0) [[maybe_unused]]
        const ssize_t written = write(g_stopWriteFd, &notice, 1);
}

// Ctrl-C and SIGTERM end a provisioning run after the module in hand
// instead of killing it mid-write; the run waits on the pipe's reading end.
int InstallStopSignals() {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    g_stopWriteFd = fds[1];
    struct sigaction stop {};
    stop.sa_handler = RequestStop;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    return fds[0];
}

TDeviceBackend OpenBackend(bool virtualDevices) {
    if (!virtualDevices)
        return {CreateHidDeviceController(), IsPermissionDenied};
    PlugDemoDevices(TVirtualHidBus::Instance());
    // Virtual devices have no node in the file system and always open.
    return {CreateVirtualHidDeviceController(), [](const std::string&) { return false; }};
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    TSecretPrompt prompt;
    if (StdinIsTerminal())
        prompt = PromptWithoutEcho;
    const TCliEnvironment environment{std::cin,           std::cout, std::cerr,
                                      OpenBackend,        prompt,    [] { DisableCoreDumps(); },
                                      InstallStopSignals, {}};
    return RunCli(args, environment);
}
