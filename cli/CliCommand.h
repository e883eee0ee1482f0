#pragma once

#include <optional>
#include <string>
#include <vector>

enum class TVerb { Help, Version, List, Show, Set, Export, Import };

// One run of the tool as the command line asks for it. Values are kept as
// typed; checking them is the job of the settings validation, so this stays
// a pure reading of the words.
struct TCliCommand {
    TVerb Verb = TVerb::Help;
    std::vector<std::string> Devices;  // DEVICE arguments, in order
    bool Virtual = false;
    bool Json = false;
    bool AllDevices = false;  // list --all
    bool ShowPassword = false;
    bool NoVerify = false;
    bool PasswordStdin = false;
    std::optional<std::string> PasswordFile;
    std::optional<std::string> Ssid;
    std::optional<std::string> Security;
    std::optional<std::string> Dhcp;
    std::optional<std::string> Ip;
    std::optional<std::string> Mask;
    std::optional<std::string> OutputFile;
    std::optional<std::string> InputFile;
};

// Reads the arguments after the program name. Options may stand before or
// after the verb and the DEVICE arguments; "--name=value" and "--name value"
// are the same; "--" makes every later word a DEVICE. Throws ECliError with
// TExitCode::Usage for an unknown verb or option, an option the verb does not
// take, an option given twice, a missing value, or the wrong number of
// DEVICE arguments. "--help" anywhere gives TVerb::Help.
TCliCommand ParseCommandLine(const std::vector<std::string>& args);

// The --help text.
std::string UsageText();
