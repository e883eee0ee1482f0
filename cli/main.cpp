#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliError.h"
#include "cli/CliOutput.h"
#include "cli/CliRunner.h"
#include "cli/ConsoleClose.h"
#include "cli/RunProgress.h"
#include "hid/DeviceAccess.h"
#include "hid/HidDeviceControllerFactory.h"
#include "os/CodePage.h"
#include "os/Console.h"
#include "os/CoreDumps.h"
#include "os/ProgramText.h"
#include "os/StopRequests.h"
#include "sim/DemoDevices.h"
#include "sim/VirtualHidBus.h"
#include "sim/VirtualHidDeviceController.h"

namespace {

// Ctrl-C, SIGTERM and SIGHUP end a provisioning run after the module in hand
// instead of killing it mid-write; the run waits on the wake-up.
TWaitable InstallStopSignals() {
    static const std::unique_ptr<TWakeUp> stop = TWakeUp::Create();
    if (!stop)
        return kNoWaitable;
    RaiseOnStopRequests(*stop);
    return stop->Waitable();
}

TDeviceBackend OpenBackend(bool virtualDevices) {
    if (!virtualDevices)
        return {CreateHidDeviceController(), ProbeAccess};
    PlugDemoDevices(TVirtualHidBus::Instance());
    // Virtual devices have no node in the file system and always open.
    return {CreateVirtualHidDeviceController(),
            [](const std::string&) { return TDeviceAccess::OpenFailed; }};
}

}  // namespace

int main(int argc, char** argv) {
    ShowStandardStreamsAsText();
    IgnoreBrokenPipes();
    const std::optional<std::vector<std::string>> args = ProgramArguments(argc, argv);
    if (!args) {
        ReportMessage(std::cerr, "the command line could not be read");
        return static_cast<int>(TExitCode::Usage);
    }
    // Static: a console close that comes as main returns still finds it, finished.
    static TRunProgress progress;
    FinishBeforeConsoleCloses(progress);
    TSecretPrompt prompt;
    if (StdinIsTerminal())
        prompt = PromptWithoutEcho;
    const auto protectSecrets = [] {
        if (!DisableCoreDumps())
            ReportMessage(std::cerr, "core dumps could not be turned off");
    };
    const TCliEnvironment environment{std::cin,  std::cout,       std::cerr,          OpenBackend,
                                      prompt,    protectSecrets,  InstallStopSignals, {},
                                      &progress, SystemCodePage()};
    const int code = RunCli(*args, environment);
    progress.Finish();
    return code;
}
