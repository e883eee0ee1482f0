#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/SettingsChange.h"

enum class TVerb { Help, Version, List, Show, Set, Export, Import, Provision };

// One run of the tool as the command line asks for it. Values are kept as
// typed; checking them is the job of the settings validation, so this stays
// a pure reading of the words.
struct TCliCommand {
    TVerb Verb = TVerb::Help;
    // help VERB, VERB --help: the verb whose help is asked for.
    std::optional<TVerb> HelpVerb;
    std::vector<std::string> Devices;  // DEVICE arguments, in order
    bool Virtual = false;
    bool Json = false;
    bool AllDevices = false;  // list --all
    bool ShowPassword = false;
    bool NoVerify = false;
    bool PasswordStdin = false;
    bool Debug = false;
    bool Force = false;
    std::optional<std::string> PasswordFile;
    std::optional<std::string> OutputFile;  // "-": standard output
    std::optional<std::string> InputFile;   // "-": standard input
    std::optional<std::string> TableFile;   // provision: per-serial settings
    std::optional<int> Count;               // provision: stop after this many modules
    TSettingsText Settings;                 // the settings' options
};

// Reads the arguments after the program name. Options may stand before or
// after the verb and the DEVICE arguments; "--name=value" and "--name value"
// are the same, except that a value which is itself one of the tool's option
// names must be written "--name=value" (so "--ssid --virtual" cannot take
// --virtual as the name); "--" makes every later word a DEVICE. Throws
// ECliError with TExitCode::Usage for an unknown verb or option, an option the
// verb does not take, an option given twice, a missing value, or the wrong
// number of DEVICE arguments. "--help" anywhere, or "help VERB", gives
// TVerb::Help (with HelpVerb when a verb is named).
TCliCommand ParseCommandLine(const std::vector<std::string>& args);

// The --help text: everything, or with verb only that verb and its options.
std::string UsageText(std::optional<TVerb> verb = std::nullopt);

// True when the words ask for JSON output (--json before any "--"), read
// without judging anything else: how a run that fails to parse still
// answers in JSON.
bool AsksForJson(const std::vector<std::string>& args);
