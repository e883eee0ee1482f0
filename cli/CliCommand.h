#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/SettingsChange.h"
#include "os/CodePage.h"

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
    std::optional<std::string> CodePage;    // the code page number, as typed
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

// How the last line of --help starts, the line that tells which code page is
// in use here: the man page, made on another machine, leaves it out.
constexpr char kCodePageInUse[] = "In use here: ";

// The --help text: everything, or with verb only that verb and its options;
// it ends telling which code page inUse is and what chose it.
std::string UsageText(const TCodePageChoice& inUse, std::optional<TVerb> verb = std::nullopt);

// The code page --code-page names: a number FindCodePage knows. Throws
// ECliError with TExitCode::Usage for any other text.
const TCodePage& CodePageOption(const std::string& text);

// True when the words ask for JSON output (--json before any "--"), read
// without judging anything else: how a run that fails to parse still
// answers in JSON.
bool AsksForJson(const std::vector<std::string>& args);
