#include "cli/CliRunner.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "cli/CliCommand.h"
#include "cli/CliError.h"
#include "cli/CliJson.h"
#include "cli/CliText.h"
#include "cli/ConfigurationFile.h"
#include "cli/DeviceAccess.h"
#include "cli/DeviceSelection.h"
#include "cli/ModuleOutcome.h"
#include "cli/SettingsChange.h"
#include "cli/TextEncoding.h"
#include "device/Exchange.h"
#include "hid/uHidDevice.h"

namespace {

constexpr const char* kProgramName = "zorvan-wifi";
constexpr const char* kLoadFailed = "Loading configuration failed!";
constexpr const char* kSaveFailed = "Saving configuration failed!";

void ReportError(std::ostream& err, const std::string& message) {
    err << kProgramName << ": " << message << '\n';
}

TSettingsChange SettingsToWrite(const TCliCommand& command, const TCliEnvironment& environment) {
    TSettingsText text;
    if (command.Verb == TVerb::Import) {
        const std::string content = ReadWholeFile(*command.InputFile);
        TJsonValue document;
        std::string error;
        if (!ParseJson(content, document, error))
            throw ECliError(TExitCode::Usage,
                            "input file " + EscapeControls(*command.InputFile) + ": " + error);
        text = SettingsFromJson(document);
    } else {
        text.Ssid = command.Ssid;
        text.Security = command.Security;
        text.Dhcp = command.Dhcp;
        text.Ip = command.Ip;
        text.Mask = command.Mask;
    }
    std::optional<std::string> passphrase =
        ReadPassphrase(command, environment.In, environment.PromptSecret);
    if (passphrase) {
        if (text.Password)
            throw ECliError(TExitCode::Usage,
                            "the input file holds a pass phrase; do not give another");
        text.Password = std::move(passphrase);
    }
    if (!text.Ssid && !text.Password && !text.Security && !text.Dhcp && !text.Ip && !text.Mask)
        throw ECliError(TExitCode::Usage, "the input file sets no field");
    return ValidateSettings(text);
}

// A module's exchange may raise the damaged-frame exception; it ends that
// module's turn only.
template <typename TOperation>
TModuleOutcome Guarded(const TDeviceEntry& entry, TOperation operation) {
    try {
        return operation();
    } catch (const std::exception& error) {
        TModuleOutcome outcome;
        outcome.Device = &entry;
        outcome.Message = error.what();
        return outcome;
    }
}

TModuleOutcome LoadModule(const TDeviceEntry& entry) {
    return Guarded(entry, [&entry] {
        TModuleOutcome outcome;
        outcome.Device = &entry;
        THidDevice link;
        link.SetDevice(entry.Device);
        TZorvanWifiConfiguration configuration;
        if (!LoadConfiguration(&link, configuration)) {
            outcome.Message = kLoadFailed;
            return outcome;
        }
        outcome.Result = TModuleResult::Loaded;
        outcome.Message = "loaded";
        outcome.Configuration = configuration;
        return outcome;
    });
}

TModuleOutcome WriteModule(const TDeviceEntry& entry, const TSettingsChange& change, bool verify) {
    return Guarded(entry, [&] {
        TModuleOutcome outcome;
        outcome.Device = &entry;
        THidDevice link;
        link.SetDevice(entry.Device);
        TZorvanWifiConfiguration written;
        if (!LoadConfiguration(&link, written)) {
            outcome.Message = kLoadFailed;
            return outcome;
        }
        ApplySettings(change, written);
        if (!SaveConfiguration(&link, written)) {
            outcome.Message = kSaveFailed;
            return outcome;
        }
        if (!verify) {
            outcome.Result = TModuleResult::Saved;
            outcome.Message = "saved, not verified";
            return outcome;
        }
        TZorvanWifiConfiguration loaded;
        if (!LoadConfiguration(&link, loaded)) {
            outcome.Message = "saved, but loading it back to verify failed";
            return outcome;
        }
        outcome.DifferingFields = DifferingFields(written, loaded);
        if (!outcome.DifferingFields.empty()) {
            outcome.Result = TModuleResult::Mismatch;
            outcome.Message = "saved, but these fields differ when loaded back:";
            for (const std::string& field : outcome.DifferingFields)
                outcome.Message += " " + field;
            return outcome;
        }
        outcome.Result = TModuleResult::Verified;
        outcome.Message = "saved and verified";
        return outcome;
    });
}

TExitCode Worst(const std::vector<TModuleOutcome>& outcomes) {
    TExitCode worst = TExitCode::Success;
    for (const TModuleOutcome& outcome : outcomes)
        worst = std::max(worst, ExitCodeOf(outcome.Result));
    return worst;
}

void ReportFailures(std::ostream& err, const std::vector<TModuleOutcome>& outcomes) {
    for (const TModuleOutcome& outcome : outcomes)
        if (!Succeeded(outcome.Result))
            ReportError(err, ModuleLabel(*outcome.Device) + ": " + outcome.Message);
}

int RunList(const TCliCommand& command, const std::vector<TDeviceEntry>& devices,
            const TCliEnvironment& environment) {
    std::vector<const TDeviceEntry*> shown;
    for (const TDeviceEntry& entry : devices)
        if (command.AllDevices || entry.IsModule)
            shown.push_back(&entry);
    if (command.Json)
        environment.Out << FormatJson(DeviceListJson(shown));
    else
        WriteDeviceTable(environment.Out, shown, command.AllDevices);
    const std::vector<std::string> denied = DeniedPaths(devices);
    if (!command.AllDevices && !denied.empty())
        ReportError(environment.Err, "permission denied opening " + std::to_string(denied.size()) +
                                         " HID device(s); modules among them are not listed (see "
                                         "list --all). To reach a module, " +
                                         kUdevRuleHint);
    return static_cast<int>(TExitCode::Success);
}

int RunShow(const TCliCommand& command, const std::vector<const TDeviceEntry*>& modules,
            const TCliEnvironment& environment) {
    std::vector<TModuleOutcome> outcomes;
    for (const TDeviceEntry* entry : modules)
        outcomes.push_back(LoadModule(*entry));
    if (command.Json) {
        environment.Out << FormatJson(OutcomesJson(outcomes, false, command.ShowPassword));
    } else {
        bool first = true;
        for (const TModuleOutcome& outcome : outcomes) {
            if (!outcome.Configuration)
                continue;
            if (!first)
                environment.Out << '\n';
            first = false;
            WriteConfigurationText(environment.Out, *outcome.Device, *outcome.Configuration,
                                   command.ShowPassword);
        }
    }
    ReportFailures(environment.Err, outcomes);
    return static_cast<int>(Worst(outcomes));
}

int RunWrite(const TCliCommand& command, const TSettingsChange& change,
             const std::vector<const TDeviceEntry*>& modules, const TCliEnvironment& environment) {
    std::vector<TModuleOutcome> outcomes;
    for (const TDeviceEntry* entry : modules) {
        outcomes.push_back(WriteModule(*entry, change, !command.NoVerify));
        if (!command.Json && Succeeded(outcomes.back().Result))
            environment.Out << ModuleLabel(*entry) << ": " << outcomes.back().Message << '\n';
    }
    if (command.Json)
        environment.Out << FormatJson(OutcomesJson(outcomes, true, false));
    ReportFailures(environment.Err, outcomes);
    return static_cast<int>(Worst(outcomes));
}

int RunExport(const TCliCommand& command, const TDeviceEntry& module,
              const TCliEnvironment& environment) {
    const TModuleOutcome outcome = LoadModule(module);
    if (!outcome.Configuration) {
        ReportFailures(environment.Err, {outcome});
        return static_cast<int>(TExitCode::ModuleFailed);
    }
    const std::string document = FormatJson(ConfigurationJson(*outcome.Configuration, false));
    if (!command.OutputFile) {
        environment.Out << document;
        return static_cast<int>(TExitCode::Success);
    }
    std::ofstream file(*command.OutputFile, std::ios::binary | std::ios::trunc);
    if (file)
        file << document;
    if (file)
        file.close();
    if (!file)
        throw ECliError(TExitCode::Usage, "cannot write " + EscapeControls(*command.OutputFile) +
                                              ": " + std::strerror(errno));
    return static_cast<int>(TExitCode::Success);
}

int Run(const std::vector<std::string>& args, const TCliEnvironment& environment) {
    const TCliCommand command = ParseCommandLine(args);
    if (command.Verb == TVerb::Help) {
        environment.Out << UsageText();
        return static_cast<int>(TExitCode::Success);
    }
    if (command.Verb == TVerb::Version) {
        environment.Out << kProgramName << ' ' << ZORVAN_VERSION << '\n';
        return static_cast<int>(TExitCode::Success);
    }
    const bool writes = command.Verb == TVerb::Set || command.Verb == TVerb::Import;
    const TSettingsChange change =
        writes ? SettingsToWrite(command, environment) : TSettingsChange{};

    TDeviceBackend backend = environment.OpenBackend(command.Virtual);
    backend.Controller->DeviceChange();
    const std::vector<TDeviceEntry> devices =
        TakeInventory(*backend.Controller, backend.IsPermissionDenied);
    if (command.Verb == TVerb::List)
        return RunList(command, devices, environment);

    const std::vector<const TDeviceEntry*> modules = SelectModules(devices, command.Devices);
    switch (command.Verb) {
        case TVerb::Show:
            return RunShow(command, modules, environment);
        case TVerb::Export:
            if (modules.size() != 1)
                throw ECliError(TExitCode::Usage, "export writes one module; DEVICE names " +
                                                      std::to_string(modules.size()));
            return RunExport(command, *modules.front(), environment);
        case TVerb::Set:
        case TVerb::Import:
            return RunWrite(command, change, modules, environment);
        case TVerb::Help:
        case TVerb::Version:
        case TVerb::List:
            break;
    }
    return static_cast<int>(TExitCode::Success);
}

}  // namespace

int RunCli(const std::vector<std::string>& args, const TCliEnvironment& environment) {
    try {
        return Run(args, environment);
    } catch (const ECliError& error) {
        ReportError(environment.Err, error.what());
        return static_cast<int>(error.Code());
    } catch (const std::exception& error) {
        ReportError(environment.Err, error.what());
        return static_cast<int>(TExitCode::ModuleFailed);
    }
}
