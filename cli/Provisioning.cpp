#include "cli/Provisioning.h"

#include <algorithm>
#include <set>

#include "cli/ChangeWait.h"
#include "cli/CliError.h"
#include "cli/CliJson.h"
#include "cli/CliOutput.h"
#include "cli/DeviceSelection.h"
#include "cli/ModuleWork.h"
#include "cli/TextEncoding.h"
#include "hid/DeviceAccess.h"

namespace {

TModuleChange ChangeFor(const TProvisionPlan& plan, const TDeviceEntry& entry) {
    const auto row = plan.BySerial.find(entry.SerialNumber);
    if (row != plan.BySerial.end())
        return {row->second, {}};
    if (plan.Base)
        return {plan.Base, {}};
    return {std::nullopt, "serial number " +
                              (entry.SerialNumber.empty() ? std::string("(none)")
                                                          : EscapeControls(entry.SerialNumber)) +
                              " is not in the table; not written"};
}

}  // namespace

int RunProvision(const TCliCommand& command, const TProvisionPlan& plan, TDeviceBackend& backend,
                 const TCliEnvironment& environment) {
    TJvHidDeviceController& controller = *backend.Controller;
    const TModuleWork work =
        CommandLineWork(command.Debug, !command.NoVerify, command.Force, environment.Progress);
    const TChangeWaitable stop =
        environment.StopWaitable ? environment.StopWaitable() : kNoChangeWaitable;
    std::set<const TJvHidDevice*> seen;
    std::set<std::string> deniedReported;
    TExitCode worst = TExitCode::Success;
    int done = 0;
    int verified = 0;
    ReportMessage(environment.Err, command.Count
                                       ? "waiting for " + std::to_string(*command.Count) +
                                             " module(s) (Ctrl-C to stop)"
                                       : std::string("waiting for modules (Ctrl-C to stop)"));
    for (;;) {
        controller.DeviceChange();
        std::vector<const TDeviceEntry*> modules;
        const std::vector<TDeviceEntry> arrived =
            TakeNewDevices(controller, backend.ProbeAccess, seen);
        for (const TDeviceEntry& entry : arrived) {
            if (entry.Access == TDeviceAccess::PermissionDenied &&
                deniedReported.insert(entry.Path).second)
                ReportMessage(environment.Err,
                              "permission denied opening " + EscapePath(entry.Path) +
                                  ", so a module there cannot be recognised: " + kAccessHint);
            if (entry.IsModule &&
                (!command.Count || done + static_cast<int>(modules.size()) < *command.Count))
                modules.push_back(&entry);
        }
        std::vector<TModuleChange> changes;
        for (const TDeviceEntry* entry : modules)
            changes.push_back(ChangeFor(plan, *entry));
        const std::vector<TModuleOutcome> outcomes = WriteModules(modules, changes, work);
        for (const TModuleOutcome& outcome : outcomes) {
            WriteTrace(environment.Err, outcome);
            if (command.Json)
                environment.Out << FormatJsonLine(OutcomeJson(outcome, true, false));
            else
                environment.Out << ModuleLabel(*outcome.Device) << ": " << outcome.Message << '\n';
            worst = std::max(worst, ExitCodeOf(outcome.Result));
            if (Succeeded(outcome.Result))
                ++verified;
            ++done;
        }
        // A watcher of the stream sees each module as it is done.
        CheckOutput(environment.Out);
        if (command.Count && done >= *command.Count)
            break;
        if (environment.OnWaiting)
            environment.OnWaiting();
        if (WaitForChange(controller, stop) == TWaitResult::Stop)
            break;
    }
    ReportMessage(environment.Err, "provisioned " + std::to_string(done) +
                                       " module(s): " + std::to_string(verified) + " written, " +
                                       std::to_string(done - verified) + " failed");
    return static_cast<int>(worst);
}
