#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/DeviceInventory.h"
#include "cli/ModuleOutcome.h"
#include "cli/RunProgress.h"
#include "cli/SettingsChange.h"
#include "device/Exchange.h"

// How the tool talks to the modules of one run.
struct TModuleWork {
    // Reply wait and early finish; the observer is each module's own.
    TExchangeOptions Exchange;
    bool Trace = false;  // fill each outcome's Trace
    // Each module on its own thread, through its own link to its own
    // checked-out device; the modules come from the controller, which is
    // single-threaded, so listing and check-out stay on the caller's thread.
    bool Parallel = false;
    bool Verify = true;  // load back after saving and compare
    bool Force = false;  // write what JudgeValues finds doubtful
    // Told which modules are being written, when not null.
    TRunProgress* Progress = nullptr;
};

// What the command line uses: replies taken as soon as they are certain,
// every module at the same time.
TModuleWork CommandLineWork(bool trace, bool verify, bool force, TRunProgress* progress = nullptr);

// What to write to one module: Change, or when it has none, why the module
// is left alone (Skipped, the outcome's message).
struct TModuleChange {
    std::optional<TSettingsChange> Change;
    std::string Skipped;
};

// Loads each module's configuration. Outcomes in the order of modules.
std::vector<TModuleOutcome> LoadModules(const std::vector<const TDeviceEntry*>& modules,
                                        const TModuleWork& work);

// Loads each module, applies its change, refuses what JudgeValues could judge
// only with the module's own values (the doubtful unless work.Force, such as
// a pass phrase the security mode does not take), saves, and loads back to compare
// (unless !work.Verify). changes[i] belongs to modules[i]. Outcomes in the
// order of modules.
std::vector<TModuleOutcome> WriteModules(const std::vector<const TDeviceEntry*>& modules,
                                         const std::vector<TModuleChange>& changes,
                                         const TModuleWork& work);
