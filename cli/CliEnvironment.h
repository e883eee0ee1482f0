#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <ostream>

#include "cli/DeviceInventory.h"
#include "cli/PassphraseInput.h"
#include "cli/RunProgress.h"
#include "hid/JvHidDeviceController.h"
#include "os/CodePage.h"
#include "os/Waitable.h"

// The HID devices one run works on.
struct TDeviceBackend {
    std::unique_ptr<TJvHidDeviceController> Controller;
    TAccessProbe ProbeAccess;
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
    // Called before the run first holds a pass phrase (read from the user or
    // loaded from a module); may be empty.
    std::function<void()> ProtectSecrets = {};
    // provision: what becomes ready when the run is to stop (Ctrl-C; a
    // descriptor to read, on Windows an event); asked once. Empty or
    // kNoWaitable: only --count ends the run.
    std::function<TWaitable()> StopWaitable = {};
    // provision: called each time the run starts waiting for devices to
    // arrive or leave; may be empty.
    std::function<void()> OnWaiting = {};
    // Told which modules are being written, for whoever must let the process
    // end (a console being closed); may be null.
    TRunProgress* Progress = nullptr;
    // The code page of the modules' text unless --code-page names another:
    // the system's (SystemCodePage) for a real run.
    TCodePageChoice CodePage = {SingleByteCodePage(kWesternEuropeanCodePage), "the default"};
};
