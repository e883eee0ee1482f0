#include "cli/Provisioning.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "cli/ChangeWait.h"
#include "cli/CliError.h"
#include "cli/CliJson.h"
#include "cli/CliOutput.h"
#include "cli/DeviceSelection.h"
#include "cli/ModuleWork.h"
#include "cli/TextEncoding.h"
#include "hid/DeviceAccess.h"
#include "hid/JvHidDeviceController.h"

namespace {

std::string SerialText(const std::string& serial) {
    return serial.empty() ? std::string("(none)") : QuotedValue(serial);
}

// A table row belongs to one module: when several plugged-in modules report
// its serial number, it goes to none, since a static address written twice
// breaks both. sameSerial: the other modules plugged in now with entry's
// serial number, labelled.
TModuleChange ChangeFor(const TProvisionPlan& plan, const TDeviceEntry& entry,
                        const std::vector<std::string>& sameSerial) {
    const auto row = plan.BySerial.find(entry.SerialNumber);
    if (row != plan.BySerial.end()) {
        if (sameSerial.empty())
            return {row->second, {}};
        std::string others;
        for (const std::string& label : sameSerial)
            others += (others.empty() ? "" : ", ") + label;
        return {std::nullopt, "serial number " + SerialText(entry.SerialNumber) +
                                  " is also reported by " + others +
                                  "; its table row is written to none of them"};
    }
    if (plan.Base)
        return {plan.Base, {}};
    return {std::nullopt, "serial number " + SerialText(entry.SerialNumber) +
                              " is not in the table; not written"};
}

// Gives back to the controller, which then frees them, the devices that left
// since the last look, and forgets them: a station that meets modules for
// months holds only those plugged in, and a newcomer that the allocator puts
// at a freed device's address is not taken for one already met.
template <typename TMet>
void ForgetDevicesThatLeft(TJvHidDeviceController& controller,
                           const std::set<const TJvHidDevice*>& present,
                           std::set<const TJvHidDevice*>& seen, TMet& modulesMet) {
    for (auto device = seen.begin(); device != seen.end();) {
        if (present.contains(*device)) {
            ++device;
            continue;
        }
        controller.CheckIn(*device);
        modulesMet.erase(*device);
        device = seen.erase(device);
    }
}

}  // namespace

int RunProvision(const TCliCommand& command, const TProvisionPlan& plan, TDeviceBackend& backend,
                 const TCodePage& codePage, const TCliEnvironment& environment) {
    TJvHidDeviceController& controller = *backend.Controller;
    const TModuleWork work =
        CommandLineWork(command.Debug, !command.NoVerify, command.Force, environment.Progress);
    const TWaitable stop = environment.StopWaitable ? environment.StopWaitable() : kNoWaitable;
    std::set<const TJvHidDevice*> seen;
    std::set<const TJvHidDevice*> present;
    // Every module met so far, by its device: serial number and label.
    std::map<const TJvHidDevice*, std::pair<std::string, std::string>> modulesMet;
    std::set<std::string> deniedReported;
    TExitCode worst = TExitCode::Success;
    int done = 0;
    int written = 0;
    int unknown = 0;
    int busy = 0;
    std::optional<std::string> lost;
    ReportMessage(environment.Err, command.Count
                                       ? "waiting for " + std::to_string(*command.Count) +
                                             " module(s) (Ctrl-C to stop)"
                                       : std::string("waiting for modules (Ctrl-C to stop)"));
    for (;;) {
        controller.DeviceChange();
        std::vector<const TDeviceEntry*> modules;
        std::vector<std::string> beyondCount;
        const std::vector<TDeviceEntry> arrived =
            TakeNewDevices(controller, backend.ProbeAccess, codePage, seen, &present);
        ForgetDevicesThatLeft(controller, present, seen, modulesMet);
        for (const TDeviceEntry& entry : arrived) {
            if (entry.Access == TDeviceAccess::PermissionDenied &&
                deniedReported.insert(entry.Path).second)
                ReportMessage(
                    environment.Err,
                    "permission denied opening " + EscapePath(entry.Path) +
                        ", so a module there cannot be recognised: " + DeviceAccessHint());
            if (entry.IsModule && entry.Device != nullptr)
                modulesMet[entry.Device] = {entry.SerialNumber, ModuleLabel(entry)};
            if (!entry.IsModule)
                continue;
            if (!command.Count || done + static_cast<int>(modules.size()) < *command.Count)
                modules.push_back(&entry);
            else
                beyondCount.push_back(ModuleLabel(entry));
        }
        std::vector<TModuleChange> changes;
        for (const TDeviceEntry* entry : modules) {
            std::vector<std::string> sameSerial;
            for (const auto& [device, met] : modulesMet)
                if (device != entry->Device && met.first == entry->SerialNumber)
                    sameSerial.push_back(met.second);
            changes.push_back(ChangeFor(plan, *entry, sameSerial));
        }
        const std::vector<TModuleOutcome> outcomes = WriteModules(modules, changes, work);
        std::string results;
        std::string lines;
        for (const TModuleOutcome& outcome : outcomes) {
            WriteTrace(environment.Err, outcome);
            const std::string line = ModuleLabel(*outcome.Device) + ": " + outcome.Message + '\n';
            results +=
                command.Json ? FormatJsonLine(OutcomeJson(outcome, true, false, codePage)) : line;
            lines += line;
            worst = Worse(worst, ExitCodeOf(outcome.Result));
            if (outcome.Stored)
                ++written;
            else if (outcome.Result == TModuleResult::Unknown)
                ++unknown;
            else if (outcome.Result == TModuleResult::Busy)
                ++busy;
            ++done;
        }
        // A watcher of the stream sees each module as it is done. Once the
        // stream is gone, the run stops after the modules in hand: nobody
        // would learn of the ones after.
        lost = WriteResults(environment.Out, results, environment.Err, lines);
        // They came with the last ones and could be taken for written.
        for (const std::string& label : beyondCount)
            ReportMessage(environment.Err, label + ": not written: --count " +
                                               std::to_string(*command.Count) + " reached");
        if (lost || (command.Count && done >= *command.Count))
            break;
        if (environment.OnWaiting)
            environment.OnWaiting();
        if (WaitForChange(controller, stop) == TWaitResult::Stop)
            break;
    }
    // Neither written nor failed: a save that may have been stored, and a
    // module another program kept, to which nothing was sent.
    std::string summary =
        "provisioned " + std::to_string(done) + " module(s): " + std::to_string(written) +
        " written, " +
        (unknown > 0 ? std::to_string(unknown) + " may be saved (load to see), " : "") +
        (busy > 0 ? std::to_string(busy) + " busy, " : "") +
        std::to_string(done - written - unknown - busy) + " failed";
    if (command.Count && done < *command.Count) {
        summary += "; stopped before --count " + std::to_string(*command.Count);
        worst = Worse(worst, TExitCode::Stopped);
    }
    ReportMessage(environment.Err, summary);
    if (lost)
        throw ECliError(TExitCode::OutputFailed, *lost + "; the outcomes went to standard error");
    return static_cast<int>(worst);
}
