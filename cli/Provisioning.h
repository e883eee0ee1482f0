#pragma once

#include <map>
#include <optional>
#include <string>

#include "cli/CliCommand.h"
#include "cli/CliEnvironment.h"
#include "cli/SettingsChange.h"

// What provision writes: by serial number from the table, else Base; a
// module with neither is reported and left alone.
struct TProvisionPlan {
    std::optional<TSettingsChange> Base;
    std::map<std::string, TSettingsChange> BySerial;
};

// Waits for modules to arrive through the controller's device-change path
// (its descriptor, or polling every PollIntervalMs() without one), writes
// each new module as planned, and prints one line (or one JSON object) per
// module as it is done. Runs until environment.StopWaitable becomes ready or
// command.Count modules are done; returns the worst outcome (TExitCode).
// Modules that arrive together are written at the same time; the controller
// is asked for changes again only once they are done (a device it marked
// unplugged would have its handle closed under a worker), so arrivals
// meanwhile are found then. Each device is written at most once: one that leaves and comes
// back is a new device. A table row is written to no module while another
// plugged-in module reports the same serial number. The summary on
// environment.Err counts as written the modules that hold the settings
// (TModuleOutcome::Stored). When environment.Out cannot be written, the
// lines go to environment.Err, the run stops after the modules in hand, and,
// after the summary, throws ECliError with TExitCode::OutputFailed. Module
// strings are judged, and JSON written, in codePage.
int RunProvision(const TCliCommand& command, const TProvisionPlan& plan, TDeviceBackend& backend,
                 const TCodePage& codePage, const TCliEnvironment& environment);
