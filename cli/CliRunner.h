#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/DeviceInventory.h"
#include "cli/PassphraseInput.h"
#include "hid/JvHidDeviceController.h"

// The HID devices one run works on.
struct TDeviceBackend {
    std::unique_ptr<TJvHidDeviceController> Controller;
    TPermissionProbe IsPermissionDenied;
};

// Everything a run touches besides its arguments, so the same run can be
// driven by main() and, in-process, by tests.
struct TCliEnvironment {
    std::istream& In;
    std::ostream& Out;  // results
    std::ostream& Err;  // messages
    // The system's devices, or with virtualDevices the demo's virtual ones.
    // Called at most once per run, after the input has been checked.
    std::function<TDeviceBackend(bool virtualDevices)> OpenBackend;
    // Empty when standard input is not a terminal.
    TSecretPrompt PromptSecret;
};

// Runs the tool on args (the words after the program name) and returns its
// exit status (TExitCode). Every input is checked before any device is
// opened; modules are handled one after another, each failure reported and
// the rest carried on with.
int RunCli(const std::vector<std::string>& args, const TCliEnvironment& environment);
