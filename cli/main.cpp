#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "cli/DeviceAccess.h"
#include "cli/SecretProtection.h"
#include "cli/StopNotice.h"
#include "cli/StopSignals.h"
#include "cli/TerminalPrompt.h"
#include "hid/HidDeviceControllerFactory.h"
#include "sim/DemoDevices.h"
#include "sim/VirtualHidBus.h"
#include "sim/VirtualHidDeviceController.h"

namespace {

// Ctrl-C and SIGTERM end a provisioning run after the module in hand
// instead of killing it mid-write; the run waits on the notice.
TChangeWaitable InstallStopSignals() {
    static const std::unique_ptr<TStopNotice> notice = TStopNotice::Create();
    if (!notice)
        return kNoChangeWaitable;
    RaiseOnStopSignals(*notice);
    return notice->Waitable();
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
