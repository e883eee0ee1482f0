#include "cli/CliCommand.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "cli/CliError.h"
#include "cli/TextEncoding.h"

namespace {

using TVerbSet = uint32_t;

constexpr TVerbSet Verbs(std::initializer_list<TVerb> verbs) {
    TVerbSet set = 0;
    for (const TVerb verb : verbs)
        set |= TVerbSet{1} << static_cast<int>(verb);
    return set;
}

constexpr TVerbSet kDeviceVerbs =
    Verbs({TVerb::List, TVerb::Show, TVerb::Set, TVerb::Export, TVerb::Import});
constexpr TVerbSet kWritingVerbs = Verbs({TVerb::Set, TVerb::Import});

// One option: either a flag (Flag set) or an option with a value (Value set).
struct TOptionSpec {
    std::string_view Name;
    TVerbSet Verbs;
    bool TCliCommand::*Flag;
    std::optional<std::string> TCliCommand::*Value;
};

constexpr TOptionSpec kOptions[] = {
    {"--virtual", kDeviceVerbs, &TCliCommand::Virtual, nullptr},
    {"--json", Verbs({TVerb::List, TVerb::Show, TVerb::Set, TVerb::Import}), &TCliCommand::Json,
     nullptr},
    {"--all", Verbs({TVerb::List}), &TCliCommand::AllDevices, nullptr},
    {"--show-password", Verbs({TVerb::Show}), &TCliCommand::ShowPassword, nullptr},
    {"--no-verify", kWritingVerbs, &TCliCommand::NoVerify, nullptr},
    {"--password-stdin", kWritingVerbs, &TCliCommand::PasswordStdin, nullptr},
    {"--password-file", kWritingVerbs, nullptr, &TCliCommand::PasswordFile},
    {"--ssid", Verbs({TVerb::Set}), nullptr, &TCliCommand::Ssid},
    {"--security", Verbs({TVerb::Set}), nullptr, &TCliCommand::Security},
    {"--dhcp", Verbs({TVerb::Set}), nullptr, &TCliCommand::Dhcp},
    {"--ip", Verbs({TVerb::Set}), nullptr, &TCliCommand::Ip},
    {"--mask", Verbs({TVerb::Set}), nullptr, &TCliCommand::Mask},
    {"--output", Verbs({TVerb::Export}), nullptr, &TCliCommand::OutputFile},
    {"--input", Verbs({TVerb::Import}), nullptr, &TCliCommand::InputFile},
};

struct TVerbName {
    std::string_view Name;
    TVerb Verb;
};

constexpr TVerbName kVerbNames[] = {
    {"list", TVerb::List},     {"show", TVerb::Show},     {"set", TVerb::Set},
    {"export", TVerb::Export}, {"import", TVerb::Import}, {"help", TVerb::Help},
};

[[noreturn]] void Fail(const std::string& message) {
    throw ECliError(TExitCode::Usage, message + " (see zorvan-wifi --help)");
}

const TOptionSpec* FindOption(std::string_view name) {
    for (const TOptionSpec& option : kOptions)
        if (option.Name == name)
            return &option;
    return nullptr;
}

std::string_view VerbWord(TVerb verb) {
    for (const TVerbName& entry : kVerbNames)
        if (entry.Verb == verb)
            return entry.Name;
    return {};
}

void CheckDeviceCount(const TCliCommand& command) {
    const size_t count = command.Devices.size();
    const std::string verb(VerbWord(command.Verb));
    switch (command.Verb) {
        case TVerb::List:
            if (count != 0)
                Fail("list takes no DEVICE");
            break;
        case TVerb::Export:
            if (count != 1)
                Fail("export takes exactly one DEVICE");
            break;
        case TVerb::Show:
        case TVerb::Set:
        case TVerb::Import:
            if (count == 0)
                Fail(verb + " needs at least one DEVICE (an index, serial number, path or all)");
            break;
        case TVerb::Help:
        case TVerb::Version:
            break;
    }
}

void CheckCombinations(const TCliCommand& command) {
    if (command.PasswordStdin && command.PasswordFile)
        Fail("give either --password-stdin or --password-file, not both");
    if (command.Verb == TVerb::Set && !command.Ssid && !command.Security && !command.Dhcp &&
        !command.Ip && !command.Mask && !command.PasswordStdin && !command.PasswordFile)
        Fail(
            "set needs at least one of --ssid, --password-stdin, --password-file, --security, "
            "--dhcp, --ip, --mask");
    if (command.Verb == TVerb::Import && !command.InputFile)
        Fail("import needs --input FILE");
}

}  // namespace

TCliCommand ParseCommandLine(const std::vector<std::string>& args) {
    // Asking for help is never a usage error, whatever else the line holds.
    for (const std::string& word : args) {
        if (word == "--")
            break;
        if (word == "--help" || word == "-h" || word == "--version") {
            TCliCommand plain;
            plain.Verb = word == "--version" ? TVerb::Version : TVerb::Help;
            return plain;
        }
    }

    TCliCommand command;
    std::optional<TVerb> verb;
    // The verb may come after its options, so which options it takes is
    // checked once every word is read.
    std::vector<const TOptionSpec*> given;
    bool onlyDevices = false;

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (onlyDevices || word.size() < 2 || word[0] != '-') {
            if (verb) {
                command.Devices.push_back(word);
                continue;
            }
            const auto* entry = std::find_if(std::begin(kVerbNames), std::end(kVerbNames),
                                             [&](const TVerbName& e) { return e.Name == word; });
            if (entry == std::end(kVerbNames))
                Fail("unknown command '" + EscapeControls(word) + "'");
            verb = entry->Verb;
            continue;
        }
        if (word == "--") {
            onlyDevices = true;
            continue;
        }
        const size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        const TOptionSpec* option = FindOption(name);
        if (option == nullptr)
            Fail("unknown option '" + EscapeControls(name) + "'");
        if (std::find(given.begin(), given.end(), option) != given.end())
            Fail("option " + name + " given twice");
        given.push_back(option);
        if (option->Flag != nullptr) {
            if (equals != std::string::npos)
                Fail("option " + name + " takes no value");
            command.*(option->Flag) = true;
        } else if (equals != std::string::npos) {
            command.*(option->Value) = word.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            command.*(option->Value) = args[++i];
        } else {
            Fail("option " + name + " needs a value");
        }
    }

    if (!verb)
        Fail("no command given");
    command.Verb = *verb;
    if (command.Verb == TVerb::Help) {
        if (!command.Devices.empty() || !given.empty())
            Fail("help takes no arguments");
        return command;
    }
    for (const TOptionSpec* option : given) {
        if ((option->Verbs & Verbs({command.Verb})) == 0)
            Fail(std::string(VerbWord(command.Verb)) + " does not take " +
                 std::string(option->Name));
    }
    CheckDeviceCount(command);
    CheckCombinations(command);
    return command;
}

std::string UsageText() {
    return R"(Usage: zorvan-wifi COMMAND [DEVICE...] [OPTIONS]

Reads and writes the Wi-Fi settings of Zorvan Wi-Fi modules (HID devices whose
vendor string contains HELMARK and whose product string contains ZORVAN and WIFI).

Commands:
  list [--all] [--json]
      The modules plugged in: index, VID/PID, serial number, whether this user
      may open the device, vendor, product and device path. --all lists every
      HID device.
  show DEVICE... [--show-password] [--json]
      Loads and prints each module's configuration. The pass phrase is printed
      only with --show-password; otherwise only whether one is set.
  set DEVICE... [--ssid TEXT] [--password-stdin | --password-file FILE]
                [--security MODE] [--dhcp on|off] [--ip A.B.C.D] [--mask A.B.C.D]
                [--no-verify] [--json]
      Loads each module, changes the fields given, saves, then loads again and
      compares every written field (unless --no-verify).
  export DEVICE [--output FILE]
      Writes the configuration as JSON, without the pass phrase, to FILE or
      standard output.
  import DEVICE... --input FILE [--password-stdin | --password-file FILE]
                [--no-verify] [--json]
      Writes the fields present in FILE (the JSON export writes), verified as
      with set.
  help
      This text.

DEVICE is an index from list, a serial number, a device path, or all (every
module). Several DEVICEs are handled one after another; one module's failure
does not stop the others.

Options:
  --virtual            Work on the demo's virtual devices instead of real ones.
  --json               Print results as JSON (shapes in docs/cli.md).
  --ssid TEXT          Network name: at most 30 Latin-1 characters, not
                       beginning with a space or control character.
  --password-stdin     Read the pass phrase from the first line of standard
                       input; on a terminal, ask for it twice without echo.
  --password-file FILE Read the pass phrase from the first line of FILE.
                       The pass phrase is never taken from the command line.
                       Same rules as for the SSID; an empty line clears it.
  --security MODE      A code 0 to 7 or a name, case and spaces ignored:
                       0 Open, 1 WEP (Open), 2 WEP (Shared), 3 WPA (TKIP),
                       4 WPA (AES), 5 WPA2 (AES), 6 WPA2 (TKIP), 7 WPA2 (MIXED)
                       (e.g. wpa2aes).
  --dhcp on|off        Address assignment by DHCP.
  --ip A.B.C.D         IPv4 address.
  --mask A.B.C.D       IPv4 net mask.
  --no-verify          Do not load the configuration back after saving.
  --show-password      show: print the pass phrase.
  --output FILE        export: write to FILE instead of standard output.
  --input FILE         import: the JSON file to apply.
  --help, -h           This text.
  --version            The program's version.

Exit status:
  0  success
  1  a module failed: no answer, refused, or a field differs after saving
  2  usage or invalid input (nothing was sent), or an output file could not
     be written
  3  no module matches DEVICE
  4  permission denied opening a device; install the udev rule
     70-zorvan-wifi.rules (see docs/cli.md)

Results go to standard output, messages to standard error.
)";
}
