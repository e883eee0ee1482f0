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
    Failed,    // no answer, refused, damaged reply
};

// What happened to one module.
struct TModuleOutcome {
    const TDeviceEntry* Device = nullptr;
    TModuleResult Result = TModuleResult::Failed;
    std::string Message;
    std::vector<std::string> DifferingFields;               // Mismatch only
    std::optional<TZorvanWifiConfiguration> Configuration;  // Loaded only
    std::vector<std::string> Trace;  // with --debug: the exchanges, line by line
};

inline bool Succeeded(TModuleResult result) {
    return result == TModuleResult::Loaded || result == TModuleResult::Verified ||
           result == TModuleResult::Saved;
}

inline TExitCode ExitCodeOf(TModuleResult result) {
    return Succeeded(result) ? TExitCode::Success : TExitCode::ModuleFailed;
}
