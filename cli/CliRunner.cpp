/*
 * Carries out one command from its words to an exit status. RunCli parses the arguments and hands
 * them to Run, which checks the input of the writing verbs, then opens the backend, takes the
 * inventory, selects modules and calls the verb's function. Help and version end before that, list
 * needs no selection, and provision is handed the backend itself. Results go to Out, messages and
 * traces to Err. Failures of the run travel as exceptions to RunCli, which turns them into a
 * message and a status; failures of single modules travel as outcomes.
 */
#include "cli/CliRunner.h"

#include <algorithm>

#include "cli/CliCommand.h"
#include "cli/CliError.h"
#include "cli/CliJson.h"
#include "cli/CliOutput.h"
#include "cli/CliText.h"
#include "cli/ConfigurationFile.h"
#include "cli/DeviceSelection.h"
#include "cli/ModuleOutcome.h"
#include "cli/ModuleWork.h"
#include "cli/OutputFile.h"
#include "cli/Provisioning.h"
#include "cli/SettingsChange.h"
#include "cli/TextEncoding.h"
#include "device/ConfigurationFields.h"
#include "hid/DeviceAccess.h"

namespace {

// The settings' options joined by ", ", the pass phrase's place taken by
// secret.
std::string SettingOptions(const std::string& secret) {
    std::string options;
    for (const TFieldDescription& field : kConfigurationFields) {
        const std::string option = field.Secret ? secret : std::string(field.Option);
        // An empty secret drops the pass phrase from the list, as provision's message needs,
        // because it names it in its own words; the separator is put only before a later item, so
        // a skipped field leaves no stray comma.
        if (option.empty())
            continue;
        options += (options.empty() ? "" : ", ") + option;
    }
    return options;
}

std::string NoFieldMessage(TVerb verb) {
    switch (verb) {
        case TVerb::Import:
            return "the input file sets no field";
        case TVerb::Provision:
            return "provision needs something to write: settings (" + SettingOptions("") +
                   ", a pass phrase), --input FILE or --table FILE";
        default:
            break;
    }
    return "set needs at least one of " + SettingOptions("--password-stdin, --password-file");
}

TSettingsText ReadSettingsFile(const std::string& path, std::istream& in) {
    const std::string content = ReadTextInput(path, in, kMaxInputFileBytes);
    TJson document;
    std::string error;
    if (!ParseJson(content, document, error))
        throw ECliError(TExitCode::Usage,
                        "input file " +
                            (path == "-" ? std::string("(standard input)") : EscapePath(path)) +
                            ": " + error);
    return SettingsFromJson(document);
}

// Reads one set of settings and has them judged, refusing what may not be
// written and telling the warnings. where starts every message about them
// ("" or a table row's place).
TSettingsChange Validated(const TSettingsText& text, const TCodePage& codePage, bool force,
                          std::ostream& err, const std::string& where) {
    TSettingsChange change;
    try {
        change = ValidateSettings(text, codePage);
    } catch (const ECliError& error) {
        // ValidateSettings is not told which row it judges, so the place is put in front here and
        // the code kept. For a table row, where already ends in a colon and a space.
        throw ECliError(error.Code(), where + error.what());
    }
    // What needs the module's own values too is judged once it is loaded.
    const std::vector<TValueFinding> findings = JudgeValues(
        change.Values, change.GivenFields(), TRuleScope::SetFieldsOnly, change.CodePages);
    // Refusal comes before the warnings, so settings that are turned down print no promise that a
    // value is written as given.
    if (const std::optional<std::string> why = WhyNotWritten(findings, force))
        throw ECliError(TExitCode::Usage, where + *why);
    for (const TValueFinding& finding : findings)
        if (finding.Class == TFindingClass::Warning)
            ReportMessage(err, "warning: " + where + finding.Reason + "; it is written as given");
    return change;
}

// The settings a writing verb was given: options, an input file, a table,
// and the pass phrase, all checked before any device is opened.
TProvisionPlan PlanWrites(const TCliCommand& command, const TCodePage& codePage,
                          const TCliEnvironment& environment) {
    TSettingsText base = command.Settings;
    // Options are laid over the file, and further down each table row over this base, so the base
    // is what the rows have in common.
    if (command.InputFile)
        base = Overlaid(ReadSettingsFile(*command.InputFile, environment.In), command.Settings);
    std::map<std::string, TTableRow> table;
    if (command.TableFile)
        table = SettingsTableFromJsonLines(
            ReadTextInput(*command.TableFile, environment.In, kMaxInputFileBytes));
    std::optional<std::string> passphrase =
        ReadPassphrase(command, environment.In, environment.PromptSecret);
    if (passphrase) {
        // Checked before the assignment below, which would otherwise replace the file's pass
        // phrase without a word.
        if (base[TConfigurationField::Password])
            throw ECliError(TExitCode::Usage,
                            "the input file holds a pass phrase; do not give another");
        base[TConfigurationField::Password] = std::move(passphrase);
    }
    // A table is enough by itself; the plan then has no Base, and only the rows supply settings.
    if (!HasAnyField(base) && table.empty())
        throw ECliError(TExitCode::Usage, NoFieldMessage(command.Verb));
    TProvisionPlan plan;
    if (HasAnyField(base))
        plan.Base = Validated(base, codePage, command.Force, environment.Err, "");
    // Each row is judged merged with the base, not alone, so the rules see the values that would
    // be written together. Map order makes the messages come sorted by serial, not by line.
    for (const auto& [serial, row] : table)
        plan.BySerial.emplace(serial,
                              Validated(Overlaid(base, row.Settings), codePage, command.Force,
                                        environment.Err, TableRowPlace(row.Line, serial)));
    return plan;
}

// An empty list gives Success. Worse ranks the codes instead of comparing numbers: ModuleBusy is 6
// and ModuleFailed 1, yet the two together give ModuleFailed.
TExitCode Worst(const std::vector<TModuleOutcome>& outcomes) {
    TExitCode worst = TExitCode::Success;
    for (const TModuleOutcome& outcome : outcomes)
        worst = Worse(worst, ExitCodeOf(outcome.Result));
    return worst;
}

// The trace is written for successes too; the message only for the rest, since the callers tell of
// success in their own output.
void ReportOutcomes(std::ostream& err, const std::vector<TModuleOutcome>& outcomes) {
    for (const TModuleOutcome& outcome : outcomes) {
        WriteTrace(err, outcome);
        if (!Succeeded(outcome.Result))
            ReportMessage(err, ModuleLabel(*outcome.Device) + ": " + outcome.Message);
    }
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
    // Taken from all devices, not from those shown, so entries that the list leaves out still
    // count in the message and the status.
    const std::vector<std::string> denied = DeniedPaths(devices);
    // Decides the status below: two denied devices and no module end in PermissionDenied, but with
    // one module found the status is Success and the denied ones get at most a message.
    const bool anyModule = std::any_of(devices.begin(), devices.end(),
                                       [](const TDeviceEntry& entry) { return entry.IsModule; });
    if (!command.AllDevices && !denied.empty())
        ReportMessage(environment.Err, "permission denied opening " +
                                           std::to_string(denied.size()) +
                                           " HID device(s); modules among them are not listed "
                                           "(see list --all). To reach a module, " +
                                           DeviceAccessHint());
    // "No modules" must not read as an answer while some could not be looked at.
    if (!denied.empty() && !anyModule)
        return static_cast<int>(TExitCode::PermissionDenied);
    return static_cast<int>(TExitCode::Success);
}

int RunShow(const TCliCommand& command, const std::vector<const TDeviceEntry*>& modules,
            const TModuleWork& work, const TCodePage& codePage,
            const TCliEnvironment& environment) {
    const std::vector<TModuleOutcome> outcomes = LoadModules(modules, work);
    if (command.Json) {
        environment.Out << FormatJson(
            OutcomesJson(outcomes, false, command.ShowPassword, codePage));
    } else {
        bool first = true;
        for (const TModuleOutcome& outcome : outcomes) {
            if (!outcome.Configuration)
                continue;
            // The blank line goes before each block but the first one printed, so skipped modules
            // leave no gap.
            if (!first)
                environment.Out << '\n';
            first = false;
            WriteConfigurationText(environment.Out, *outcome.Device, *outcome.Configuration,
                                   command.ShowPassword, codePage);
        }
    }
    ReportOutcomes(environment.Err, outcomes);
    return static_cast<int>(Worst(outcomes));
}

int RunWrite(const TCliCommand& command, const TSettingsChange& change,
             const std::vector<const TDeviceEntry*>& modules, const TModuleWork& work,
             const TCodePage& codePage, const TCliEnvironment& environment) {
    const std::vector<TModuleChange> changes(modules.size(), TModuleChange{change, {}});
    const std::vector<TModuleOutcome> outcomes = WriteModules(modules, changes, work);
    // Built even with --json, because the same lines are the fallback if standard output fails.
    std::string lines;
    for (const TModuleOutcome& outcome : outcomes)
        if (Succeeded(outcome.Result))
            lines += ModuleLabel(*outcome.Device) + ": " + outcome.Message + '\n';
    const std::optional<std::string> lost = WriteResults(
        environment.Out,
        command.Json ? FormatJson(OutcomesJson(outcomes, true, false, codePage)) : lines,
        environment.Err, lines);
    // Reported before the throw, which would otherwise skip the modules' failures and traces; once
    // thrown, OutputFailed takes the place of the status from Worst.
    ReportOutcomes(environment.Err, outcomes);
    if (lost)
        throw ECliError(TExitCode::OutputFailed, *lost + "; the outcomes went to standard error");
    return static_cast<int>(Worst(outcomes));
}

int RunExport(const TCliCommand& command, const TDeviceEntry& module, const TModuleWork& work,
              const TCodePage& codePage, const TCliEnvironment& environment) {
    const std::vector<TModuleOutcome> outcomes = LoadModules({&module}, work);
    ReportOutcomes(environment.Err, outcomes);
    const TModuleOutcome& outcome = outcomes.front();
    if (!outcome.Configuration) {
        // Its output is the configuration alone, so a failure is an error document.
        if (command.Json)
            environment.Out << FormatJsonLine(
                ErrorJson(static_cast<int>(TExitCode::ModuleFailed),
                          ModuleLabel(*outcome.Device) + ": " + outcome.Message));
        return static_cast<int>(TExitCode::ModuleFailed);
    }
    // Formatted in full before the target is touched, so an error while building it leaves an
    // existing file as it was.
    const std::string document = FormatJson(ExportJson(*outcome.Configuration, codePage));
    if (!command.OutputFile || *command.OutputFile == "-") {
        environment.Out << document;
        return static_cast<int>(TExitCode::Success);
    }
    const TFileWritten written = ReplaceFile(*command.OutputFile, document);
    // A differing path means that a symbolic link was followed, and both names are told. A plain
    // new file gets no message; a replaced one does.
    if (written.Path != *command.OutputFile)
        ReportMessage(environment.Err, std::string(written.Replaced ? "replaced " : "wrote ") +
                                           EscapePath(written.Path) +
                                           " through the symbolic link " +
                                           EscapePath(*command.OutputFile));
    else if (written.Replaced)
        ReportMessage(environment.Err, "replaced " + EscapePath(*command.OutputFile));
    return static_cast<int>(TExitCode::Success);
}

int Run(const TCliCommand& command, const TCliEnvironment& environment) {
    // Help and version return before pass phrases are protected, input is read or a backend is
    // opened, so they work without any device.
    if (command.Verb == TVerb::Help) {
        environment.Out << UsageText(environment.CodePage, command.HelpVerb);
        return static_cast<int>(TExitCode::Success);
    }
    if (command.Verb == TVerb::Version) {
        environment.Out << "zorvan-wifi " << ZORVAN_VERSION << '\n';
        return static_cast<int>(TExitCode::Success);
    }
    // Every verb but list holds pass phrases: typed, or loaded from a module.
    if (command.Verb != TVerb::List && environment.ProtectSecrets)
        environment.ProtectSecrets();
    const bool writes = command.Verb == TVerb::Set || command.Verb == TVerb::Import ||
                        command.Verb == TVerb::Provision;
    const TCodePage& codePage =
        command.CodePage ? CodePageOption(*command.CodePage) : *environment.CodePage.CodePage;
    // Planned before OpenBackend: a bad file, option or pass phrase throws while no device has
    // been opened. A reading verb gets an empty plan that it never looks at.
    const TProvisionPlan plan =
        writes ? PlanWrites(command, codePage, environment) : TProvisionPlan{};

    TDeviceBackend backend = environment.OpenBackend(command.Virtual);
    if (command.Verb == TVerb::Provision)
        return RunProvision(command, plan, backend, codePage, environment);
    backend.Controller->DeviceChange();
    const std::vector<TDeviceEntry> devices =
        TakeInventory(*backend.Controller, backend.ProbeAccess, codePage);
    if (command.Verb == TVerb::List)
        return RunList(command, devices, environment);

    const std::vector<const TDeviceEntry*> modules = SelectModules(devices, command.Devices);
    const TModuleWork work =
        CommandLineWork(command.Debug, !command.NoVerify, command.Force, environment.Progress);
    switch (command.Verb) {
        case TVerb::Show:
            return RunShow(command, modules, work, codePage, environment);
        case TVerb::Export:
            // Checked before any module is loaded, since RunExport has a single document to write.
            if (modules.size() != 1)
                throw ECliError(TExitCode::Usage, "export writes one module; DEVICE names " +
                                                      std::to_string(modules.size()));
            return RunExport(command, *modules.front(), work, codePage, environment);
        case TVerb::Set:
        case TVerb::Import:
            // Base is dereferenced unchecked: PlanWrites has thrown if nothing was set, but it
            // leaves Base empty when a table alone gives settings, so set and import must not come
            // with a table.
            return RunWrite(command, *plan.Base, modules, work, codePage, environment);
        // These verbs returned above. Naming them instead of using a default lets a compiler warn
        // when a new verb is not handled.
        case TVerb::Help:
        case TVerb::Version:
        case TVerb::List:
        case TVerb::Provision:
            break;
    }
    return static_cast<int>(TExitCode::Success);
}

// A failure of the whole run: on standard error, and with --json also as a
// document on standard output (unless that is what failed).
int Failed(TExitCode code, const std::string& message, bool json,
           const TCliEnvironment& environment) {
    ReportMessage(environment.Err, message);
    if (json && code != TExitCode::OutputFailed) {
        environment.Out << FormatJsonLine(ErrorJson(static_cast<int>(code), message));
        // Caught here because Failed runs inside RunCli's handlers, where another exception would
        // leave RunCli. The status stays that of the first failure.
        try {
            CheckOutput(environment.Out);
        } catch (const ECliError& error) {
            ReportMessage(environment.Err, error.what());
        }
    }
    return static_cast<int>(code);
}

}  // namespace

int RunCli(const std::vector<std::string>& args, const TCliEnvironment& environment) {
    // Looked up in the raw words before parsing, so that a command line ParseCommandLine refuses
    // still gets its error as JSON.
    const bool json = AsksForJson(args);
    try {
        const int code = Run(ParseCommandLine(args), environment);
        // Inside the try, so that lost output turns a verb's returned status into OutputFailed.
        CheckOutput(environment.Out);
        return code;
    } catch (const ECliError& error) {
        return Failed(error.Code(), error.what(), json, environment);
    } catch (const std::exception& error) {
        return Failed(TExitCode::ModuleFailed, error.what(), json, environment);
    }
}
