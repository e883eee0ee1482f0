#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/CliError.h"
#include "cli/DeviceInventory.h"
#include "device/Configuration.h"

enum class TModuleResult {
    Loaded,    // show, export: the configuration was read
    Verified,  // set, import: saved and loaded back unchanged
    Saved,     // set, import with --no-verify
    Mismatch,  // saved, but loaded back with differing fields
    // set, import: the save was acknowledged, but loading the module back to
    // compare failed
    Unverified,
    // set, import: the save was not acknowledged, but the module loaded back
    // holds the settings written
    Unacknowledged,
    // set, import: the save was not acknowledged and loading the module back
    // failed, so it may or may not hold the settings written
    Unknown,
    Failed,  // no answer, refused, damaged reply
    Busy,    // another program kept the module for the whole wait; nothing was sent
};

// What happened to one module.
struct TModuleOutcome {
    const TDeviceEntry* Device = nullptr;
    TModuleResult Result = TModuleResult::Failed;
    std::string Message;
    std::vector<std::string> DifferingFields;               // Mismatch only
    std::optional<TZorvanWifiConfiguration> Configuration;  // Loaded only
    std::vector<std::string> Trace;  // with --debug: the exchanges, line by line
    // The module holds the settings written, as far as is known: the save was
    // acknowledged, or the module loaded back shows them. What provision's
    // summary counts as written.
    bool Stored = false;
};

inline bool Succeeded(TModuleResult result) {
    return result == TModuleResult::Loaded || result == TModuleResult::Verified ||
           result == TModuleResult::Saved;
}

inline TExitCode ExitCodeOf(TModuleResult result) {
    if (result == TModuleResult::Busy)
        return TExitCode::ModuleBusy;
    return Succeeded(result) ? TExitCode::Success : TExitCode::ModuleFailed;
}
