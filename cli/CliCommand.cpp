/*
 * Turns argument words into a TCliCommand and builds the help text, both from the same option and
 * verb tables, so an entry changed there alters parsing and help together. Parsing looks for a
 * help or version request first, then reads the words left to right and stores each option through
 * the target its table entry names. Only after the last word does it check the options and the
 * number of devices against the verb. Bad input leaves as an ECliError with the usage exit code.
 * Apart from the count, values stay text here; the code page number is converted by a separate
 * function the parser does not call.
 */
#include "cli/CliCommand.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

#include "cli/CliError.h"
#include "cli/TextEncoding.h"
#include "device/ConfigurationFields.h"

namespace {

using TVerbSet = uint32_t;

// Packs verbs into a mask with one bit per enumerator value: TVerb::Show is 3 in the enum, so it
// becomes 1 << 3 = 8. The set has 32 bits, so an enumerator above 31 would make the shift
// undefined.
constexpr TVerbSet Verbs(std::initializer_list<TVerb> verbs) {
    TVerbSet set = 0;
    for (const TVerb verb : verbs)
        set |= TVerbSet{1} << static_cast<int>(verb);
    return set;
}

// Leaves out Help and Version, so no option table entry applies to either of them.
constexpr TVerbSet kDeviceVerbs =
    Verbs({TVerb::List, TVerb::Show, TVerb::Set, TVerb::Export, TVerb::Import, TVerb::Provision});
// Without List, so "list --debug" is refused by the verb check at the end of ParseCommandLine.
constexpr TVerbSet kExchangeVerbs =
    Verbs({TVerb::Show, TVerb::Set, TVerb::Export, TVerb::Import, TVerb::Provision});
constexpr TVerbSet kWritingVerbs = Verbs({TVerb::Set, TVerb::Import, TVerb::Provision});
// Import is missing, so a setting's option given with it is a usage error, while provision takes
// both those options and --input.
constexpr TVerbSet kSettingVerbs = Verbs({TVerb::Set, TVerb::Provision});

using TFlagTarget = bool* (*)(TCliCommand&);
using TValueTarget = std::optional<std::string>* (*)(TCliCommand&);

// One option: a flag (Flag set) or an option with a value (Value set, or a
// setting's option, or --count), with its line in the help.
struct TOptionSpec {
    // Spelled with its leading dashes and compared whole; abbreviations do not match.
    std::string_view Name;
    TVerbSet Verbs;
    // A null Flag is what tells the parser that the option takes a value, so an option with a
    // value must leave it null.
    TFlagTarget Flag;
    // Null for --count and for the settings' options; the parser must sort those out before it
    // calls this pointer.
    TValueTarget Value;
    // Laid out by hand: descriptions start at column 21, and continuation lines carry 21 spaces to
    // match. UsageText adds two more in front of every line.
    std::string_view Help;
};

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr. Each returns the address of a member in the command it is handed, so one table serves
// every TCliCommand.
constexpr TOptionSpec kGeneralOptions[] = {
    {"--virtual", kDeviceVerbs, [](TCliCommand& c) { return &c.Virtual; }, nullptr,
     "--virtual            Work on the demo's virtual devices instead of real ones."},
    {"--json", kDeviceVerbs, [](TCliCommand& c) { return &c.Json; }, nullptr,
     "--json               Print results as JSON; errors as {\"error\": {...}}.\n"
     "                     provision: one JSON object per line. The shapes are in\n"
     "                     " ZORVAN_CLI_DOC "."},
    {"--debug", kExchangeVerbs, [](TCliCommand& c) { return &c.Debug; }, nullptr,
     "--debug              Trace every exchange on standard error: each report out and\n"
     "                     in (hex, pass phrases masked), with times since the request,\n"
     "                     and why an exchange failed."},
    {"--all", Verbs({TVerb::List}), [](TCliCommand& c) { return &c.AllDevices; }, nullptr,
     "--all                list: every HID device, not only modules."},
    {"--show-password", Verbs({TVerb::Show}), [](TCliCommand& c) { return &c.ShowPassword; },
     nullptr, "--show-password      show: print the pass phrase."},
    {"--no-verify", kWritingVerbs, [](TCliCommand& c) { return &c.NoVerify; }, nullptr,
     "--no-verify          Do not load the configuration back after saving."},
    {"--force", kWritingVerbs, [](TCliCommand& c) { return &c.Force; }, nullptr,
     "--force              Write what is likely a mistake: a pass phrase that does\n"
     "                     not suit the security mode (WPA and WPA2 need 8 to 30\n"
     "                     characters, WEP 5 or 13, or 10 or 26 hex digits), or none\n"
     "                     at all for such a mode; an SSID or pass phrase holding a\n"
     "                     control character or beginning or ending with a space."},
    {"--password-stdin", kWritingVerbs, [](TCliCommand& c) { return &c.PasswordStdin; }, nullptr,
     "--password-stdin     Read the pass phrase from the first line of standard\n"
     "                     input; on a terminal, ask for it twice without echo."},
    {"--password-file", kWritingVerbs, nullptr, [](TCliCommand& c) { return &c.PasswordFile; },
     "--password-file FILE Read the pass phrase from the first line of FILE.\n"
     "                     The pass phrase is never taken from the command line.\n"
     "                     Same rules as for the SSID; an empty line clears it."},
    {"--code-page", kDeviceVerbs, nullptr, [](TCliCommand& c) { return &c.CodePage; },
     "--code-page N        The code page of the modules' names and pass phrases:\n"
     "                     874, 1250 to 1258, 28591 (Latin-1), and 932, 936, 949,\n"
     "                     950 where the system converts them. By default, on\n"
     "                     Windows the system's ANSI code page; elsewhere the one\n"
     "                     Windows gives the language of LC_ALL, LC_CTYPE or LANG\n"
     "                     (1250 for cs, 1251 for ru, ...; 1252 when none fits).\n"
     "                     Import files keep the code page they name."},
};

// Kept apart from the general options so that the settings' options can stand between the two in
// the help. --count has no target at all because its value is stored as a number, not as text.
constexpr TOptionSpec kFileOptions[] = {
    {"--output", Verbs({TVerb::Export}), nullptr, [](TCliCommand& c) { return &c.OutputFile; },
     "--output FILE        export: write to FILE (through a temporary file renamed\n"
     "                     into place) instead of standard output; - is standard output."},
    {"--input", Verbs({TVerb::Import, TVerb::Provision}), nullptr,
     [](TCliCommand& c) { return &c.InputFile; },
     "--input FILE         The JSON file (as export writes it) to apply; - is\n"
     "                     standard input."},
    {"--table", Verbs({TVerb::Provision}), nullptr, [](TCliCommand& c) { return &c.TableFile; },
     "--table FILE         provision: settings per serial number, one JSON object per\n"
     "                     line: {\"serial\": \"ZW-000101\", \"ssid\": ..., \"ip\": ...}\n"
     "                     with the members of an export file."},
    {"--count", Verbs({TVerb::Provision}), nullptr, nullptr,
     "--count N            provision: stop after N modules (default: run until Ctrl-C)."},
};

// Every option in the order of the help: the settings' own, from
// device/ConfigurationFields.h, after the general ones.
const std::vector<TOptionSpec>& Options() {
    // Built on the first call and not changed afterwards. FindOption hands out pointers into this
    // vector and ParseCommandLine compares them, so its elements must not move.
    static const std::vector<TOptionSpec> options = [] {
        std::vector<TOptionSpec> all(std::begin(kGeneralOptions), std::end(kGeneralOptions));
        // A field with no option name gets no entry and so cannot be given on the command line.
        // Both targets are null: the value goes to the Settings member, found through SettingOf.
        for (const TFieldDescription& field : kConfigurationFields)
            if (!field.Option.empty())
                all.push_back({field.Option, kSettingVerbs, nullptr, nullptr, field.OptionHelp});
        all.insert(all.end(), std::begin(kFileOptions), std::end(kFileOptions));
        return all;
    }();
    return options;
}

// The field whose option this is; nullptr for another option.
const TFieldDescription* SettingOf(const TOptionSpec& option) {
    // Matched by name, because a TOptionSpec keeps no link to the field it was built from.
    const auto* found = std::find_if(
        kConfigurationFields.begin(), kConfigurationFields.end(),
        [&option](const TFieldDescription& field) { return field.Option == option.Name; });
    return found == kConfigurationFields.end() ? nullptr : found;
}

// Options every verb takes, handled before anything else.
constexpr std::string_view kHelpOptions[] = {"--help", "-h", "--version", "-V"};

// A verb as typed, with its paragraph of the help. A Synopsis ends with a newline and indents its
// own later lines; UsageText puts two spaces before the first line only.
struct TVerbName {
    std::string_view Name;
    TVerb Verb;
    std::string_view Synopsis;
};

// The order here is the order of the commands in the help. Version has no entry because it is
// reached only through --version or -V; the bare word "version" is an unknown command.
constexpr TVerbName kVerbNames[] = {
    {"list", TVerb::List,
     "list [--all] [--json]\n"
     "    The modules plugged in: index, VID/PID, serial number, whether this user\n"
     "    may open the device, vendor, product and device path. --all lists every\n"
     "    HID device.\n"},
    {"show", TVerb::Show,
     "show DEVICE... [--show-password] [--json]\n"
     "    Loads and prints each module's configuration. The pass phrase is printed\n"
     "    only with --show-password; otherwise only whether one is set.\n"},
    {"set", TVerb::Set,
     "set DEVICE... [--ssid TEXT] [--password-stdin | --password-file FILE]\n"
     "              [--security MODE] [--dhcp on|off] [--ip A.B.C.D] [--mask A.B.C.D]\n"
     "              [--no-verify] [--force] [--json]\n"
     "    Loads each module, changes the fields given, saves, then loads again and\n"
     "    compares every written field (unless --no-verify).\n"},
    {"export", TVerb::Export,
     "export DEVICE [--output FILE]\n"
     "    Writes the configuration as JSON, without the pass phrase, to FILE or\n"
     "    standard output.\n"},
    {"import", TVerb::Import,
     "import DEVICE... --input FILE [--password-stdin | --password-file FILE]\n"
     "              [--no-verify] [--force] [--json]\n"
     "    Writes the fields present in FILE (the JSON export writes), verified as\n"
     "    with set.\n"},
    {"provision", TVerb::Provision,
     "provision [--ssid TEXT] [--security MODE] [--dhcp on|off] [--ip A.B.C.D]\n"
     "          [--mask A.B.C.D] [--input FILE] [--table FILE]\n"
     "          [--password-stdin | --password-file FILE] [--count N]\n"
     "          [--no-verify] [--force] [--json]\n"
     "    Waits for modules to be plugged in and writes the settings to each one\n"
     "    that arrives, verified as with set, one line per module. A module is\n"
     "    written once while it stays plugged in. Runs until Ctrl-C or until\n"
     "    --count modules are done; the exit status is the worst outcome, and 7\n"
     "    when Ctrl-C came before --count modules were done.\n"},
    {"help", TVerb::Help,
     "help [VERB]\n"
     "    This text, or the help of one verb (also: VERB --help).\n"},
};

constexpr int kMaxCount = 1000000;
// A Windows code page number has at most five digits.
constexpr size_t kMaxCodePageDigits = 5;

// The line of --help that explains exit status 4, continuation lines
// indented to match.
#ifdef _WIN32
constexpr char kPermissionExitHelp[] =
    "permission denied opening a device that may be a module\n"
    "     (see " ZORVAN_CLI_DOC ")";
#else
constexpr char kPermissionExitHelp[] =
    "permission denied opening a device; install the udev rule\n"
    "     70-zorvan-wifi.rules, or for ssh the group rule; see\n"
    "     " ZORVAN_CLI_DOC;
#endif

// Being [[noreturn]], it lets callers go on without a return or an else: ParseCommandLine uses the
// option pointer right after reporting a null one, and CodePageOption ends with this call instead
// of a return.
[[noreturn]] void Fail(const std::string& message) {
    throw ECliError(TExitCode::Usage, message + " (see zorvan-wifi --help)");
}

// --count is the one option stored as an int, so the parser needs a branch of its own for it.
bool IsCountOption(const TOptionSpec& option) {
    return option.Name == "--count";
}

// Returns the address of the entry inside Options(), so two lookups of one name give the same
// pointer; the check for repeated options relies on that.
const TOptionSpec* FindOption(std::string_view name) {
    for (const TOptionSpec& option : Options())
        if (option.Name == name)
            return &option;
    return nullptr;
}

// Adds the help and version words, which are not in Options(). It expects a bare name: "--ssid=x"
// does not count as an option name.
bool IsOptionName(std::string_view word) {
    return FindOption(word) != nullptr ||
           std::find(std::begin(kHelpOptions), std::end(kHelpOptions), word) !=
               std::end(kHelpOptions);
}

const TVerbName* FindVerb(std::string_view word) {
    const auto* entry = std::find_if(std::begin(kVerbNames), std::end(kVerbNames),
                                     [&](const TVerbName& e) { return e.Name == word; });
    return entry == std::end(kVerbNames) ? nullptr : entry;
}

// Gives an empty view for Version, the one verb without a table entry.
std::string_view VerbWord(TVerb verb) {
    for (const TVerbName& entry : kVerbNames)
        if (entry.Verb == verb)
            return entry.Name;
    return {};
}

int ParseCount(const std::string& text) {
    int count = 0;
    // from_chars stops at the first character that does not fit, so "12x" yields 12 with end
    // before the x, and the comparison with the end of the text refuses it. Empty text, a leading
    // "+" or space, and a number too large for int set error; "0" and "-5" parse and fail the
    // range check.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size() || count < 1 || count > kMaxCount)
        Fail("--count needs a number from 1 to " + std::to_string(kMaxCount) + ", not '" +
             QuotedValue(text) + "'");
    return count;
}

// Needs command.Verb to be final, since the words collected as devices are judged by it alone. An
// index, a serial number and "all" each count as one word here; nothing is looked up.
void CheckDeviceCount(const TCliCommand& command) {
    const size_t count = command.Devices.size();
    const std::string verb(VerbWord(command.Verb));
    switch (command.Verb) {
        case TVerb::List:
        case TVerb::Provision:
            if (count != 0)
                Fail(verb + " takes no DEVICE");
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
        // Not reached from ParseCommandLine: help returns before this check, and Version comes
        // only from HelpRequest. Listing them keeps the switch complete without a default.
        case TVerb::Help:
        case TVerb::Version:
            break;
    }
}

void CheckCombinations(const TCliCommand& command) {
    if (command.PasswordStdin && command.PasswordFile)
        Fail("give either --password-stdin or --password-file, not both");
    // An absent InputFile never equals "-", so the comparison needs no separate test for a value.
    if (command.PasswordStdin && command.InputFile == "-")
        Fail("--input - and --password-stdin both read standard input; give one of them");
    // Provision takes --input too but may run without it, as its settings can also come from
    // options or a table.
    if (command.Verb == TVerb::Import && !command.InputFile)
        Fail("import needs --input FILE");
}

// The help asked for by "--help" anywhere (before "--"), with the verb named
// among the words if any.
std::optional<TCliCommand> HelpRequest(const std::vector<std::string>& args) {
    // The verb is searched in a pass of its own, so "--help set" and "set --help" give the same
    // help. Words are matched without regard to options: "--ssid --help" asks for help, and only
    // "--ssid=--help" passes that text as a value.
    std::optional<TVerb> verb;
    for (const std::string& word : args) {
        if (word == "--")
            break;
        // The first verb other than help wins, so "help set --help" shows the help of set.
        if (!verb) {
            if (const TVerbName* entry = FindVerb(word);
                entry != nullptr && entry->Verb != TVerb::Help)
                verb = entry->Verb;
        }
    }
    // The first help or version word decides: "--version --help" prints the version.
    for (const std::string& word : args) {
        if (word == "--")
            break;
        const bool version = word == "--version" || word == "-V";
        if (word == "--help" || word == "-h" || version) {
            // Starts from a fresh command, so no device or option from the rest of the line is
            // carried along.
            TCliCommand plain;
            plain.Verb = version ? TVerb::Version : TVerb::Help;
            if (plain.Verb == TVerb::Help)
                plain.HelpVerb = verb;
            return plain;
        }
    }
    return std::nullopt;
}

}  // namespace

TCliCommand ParseCommandLine(const std::vector<std::string>& args) {
    // Asking for help is never a usage error, whatever else the line holds.
    if (std::optional<TCliCommand> help = HelpRequest(args))
        return *help;

    TCliCommand command;
    std::optional<TVerb> verb;
    // The verb may come after its options, so which options it takes is
    // checked once every word is read.
    std::vector<const TOptionSpec*> given;
    bool onlyDevices = false;

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        // The size test sends an empty word and a lone "-" this way, and keeps word[0] from being
        // read on an empty word. The first plain word is the verb, even right after "--"; the
        // later ones are devices.
        if (onlyDevices || word.size() < 2 || word[0] != '-') {
            if (verb) {
                command.Devices.push_back(word);
                continue;
            }
            const TVerbName* entry = FindVerb(word);
            if (entry == nullptr)
                Fail("unknown command '" + QuotedValue(word) + "'");
            verb = entry->Verb;
            continue;
        }
        if (word == "--") {
            onlyDevices = true;
            continue;
        }
        // Without "=", find gives npos and substr(0, npos) is the whole word. Only the first "="
        // splits, so "--ssid=a=b" has the value "a=b".
        const size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        const TOptionSpec* option = FindOption(name);
        if (option == nullptr)
            Fail("unknown option '" + QuotedValue(name) + "'");
        // Compares table entries, not words, so "--ssid=a --ssid b" counts as a repeat although
        // the two are written differently.
        if (std::find(given.begin(), given.end(), option) != given.end())
            Fail("option " + name + " given twice");
        given.push_back(option);
        const bool takesValue = option->Flag == nullptr;
        if (!takesValue) {
            // Looks for the sign, not for text after it, so "--json=" is refused as well.
            if (equals != std::string::npos)
                Fail("option " + name + " takes no value");
            *option->Flag(command) = true;
            continue;
        }
        std::string value;
        // "--ssid=" gives an empty value here and does not reach for the next word.
        if (equals != std::string::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // A forgotten value must not swallow the next option: "--ssid
            // --virtual" would otherwise write "--virtual" to real modules.
            if (IsOptionName(args[i + 1]))
                Fail("option " + name + " needs a value, and '" + args[i + 1] +
                     "' is an option; to give it as the value, write " + name + "=" + args[i + 1]);
            // Stepping i past the value keeps the loop from reading it again as a device or an
            // option. A value that starts with a dash but names no option, such as "-x", is
            // accepted.
            value = args[++i];
        } else {
            Fail("option " + name + " needs a value");
        }
        // The order matters: --count and the settings' options have a null Value pointer, so they
        // must be taken out before the last branch calls it.
        if (IsCountOption(*option))
            command.Count = ParseCount(value);
        else if (const TFieldDescription* setting = SettingOf(*option))
            command.Settings[setting->Field] = std::move(value);
        else
            *option->Value(command) = std::move(value);
    }

    if (!verb)
        Fail("no command given");
    command.Verb = *verb;
    // The word after help was collected as a device: "help set" arrives with Devices holding
    // "set". It moves to HelpVerb and the list is emptied. Returning here skips the checks below,
    // which are meant for verbs that do work.
    if (command.Verb == TVerb::Help) {
        if (!given.empty() || command.Devices.size() > 1)
            Fail("help takes at most one VERB");
        if (!command.Devices.empty()) {
            const TVerbName* entry = FindVerb(command.Devices.front());
            if (entry == nullptr)
                Fail("no help for '" + QuotedValue(command.Devices.front()) + "': not a command");
            command.HelpVerb = entry->Verb;
            command.Devices.clear();
        }
        return command;
    }
    // An option fits if its mask shares the verb's bit. With "show --all", --all holds only List,
    // 1 << 2 = 4, and show is 8; 4 & 8 is 0, so it is refused.
    for (const TOptionSpec* option : given) {
        if ((option->Verbs & Verbs({command.Verb})) == 0)
            Fail(std::string(VerbWord(command.Verb)) + " does not take " +
                 std::string(option->Name));
    }
    // The order decides which message comes first: a bare "import" is told about the missing
    // DEVICE, not about --input.
    CheckDeviceCount(command);
    CheckCombinations(command);
    return command;
}

bool AsksForJson(const std::vector<std::string>& args) {
    // Needs the exact word, and it may stand anywhere: "--ssid --json" fails to parse, yet its
    // error is still to be given as JSON.
    for (const std::string& word : args) {
        if (word == "--")
            break;
        if (word == "--json")
            return true;
    }
    return false;
}

std::string UsageText(const TCodePageChoice& inUse, std::optional<TVerb> verb) {
    std::string text = "Usage: zorvan-wifi COMMAND [DEVICE...] [OPTIONS]\n\n";
    if (!verb)
        text +=
            "Reads and writes the Wi-Fi settings of Zorvan Wi-Fi modules (HID devices whose\n"
            "vendor string contains HELMARK and whose product string contains ZORVAN and WIFI).\n\n"
            "Commands:\n";
    for (const TVerbName& entry : kVerbNames)
        if (!verb || entry.Verb == *verb)
            text += "  " + std::string(entry.Synopsis);
    // With no verb every bit is set, so each option that has a verb is listed. With one, only its
    // own bit is left; for Help that matches no option, and the list stays empty.
    const TVerbSet shown = verb ? Verbs({*verb}) : ~TVerbSet{0};
    if (!verb || *verb != TVerb::List)
        text +=
            "\nDEVICE is an index from list, a serial number, a device path, or all (every\n"
            "module). Several DEVICEs are handled at the same time, each through its own\n"
            "link; one module's failure does not stop the others.\n";
    text += "\nOptions:\n";
    for (const TOptionSpec& option : Options()) {
        if ((option.Verbs & shown) == 0)
            continue;
        std::string help(option.Help);
        text += "  ";
        // Copies the text character by character to repeat the two-space indent after every
        // newline. A Help text should not end with a newline, as that would leave a line of
        // spaces.
        for (const char c : help) {
            text += c;
            if (c == '\n')
                text += "  ";
        }
        text += '\n';
    }
    // --help and --version are written out here because they are not in Options(). The exit
    // statuses are plain text too, so a change to TExitCode has to be repeated here by hand.
    text +=
        "  --help, -h           This text (after a command: that command's help).\n"
        "  --version, -V        The program's version.\n"
        "\nResults go to standard output, messages to standard error.\n"
        "\nExit status:\n"
        "  0  success\n"
        "  1  a module failed: no answer, refused, or a field differs after saving\n"
        "  2  usage or invalid input (nothing was sent)\n"
        "  3  no module matches DEVICE\n"
        "  4  " +
        std::string(kPermissionExitHelp) +
        "\n"
        "  5  the results could not be written (standard output or --output FILE)\n"
        "  6  busy: another program kept a module; nothing was sent to it\n"
        "  7  provision was stopped before --count modules were done\n";
    // Must stay the last line and start with kCodePageInUse, which is how it can be recognised and
    // left out. inUse.CodePage is dereferenced, so it must not be null.
    text += "\n" + std::string(kCodePageInUse) + inUse.CodePage->Title() + ", chosen by " +
            inUse.Reason + " (see --code-page).\n";
    return text;
}

const TCodePage& CodePageOption(const std::string& text) {
    // Joins the numbers for the messages below: 874, 1250 and 1252 become "874, 1250 or 1252". The
    // test for i == 0 comes first, so a single number gets no separator.
    std::string known;
    const std::vector<unsigned> numbers = KnownCodePages();
    for (size_t i = 0; i < numbers.size(); ++i)
        known +=
            (i == 0 ? "" : (i + 1 == numbers.size() ? " or " : ", ")) + std::to_string(numbers[i]);
    unsigned number = 0;
    // The whole text must be digits, and a minus sign fails because the target is unsigned. The
    // length limit counts leading zeros: "01252" is read as 1252, while "001252" is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() ||
        text.size() > kMaxCodePageDigits)
        Fail("--code-page needs a code page number (" + known + "), not '" + QuotedValue(text) +
             "'");
    if (const TCodePage* page = FindCodePage(number))
        return *page;
    // A number that has a name but no page found is a real code page this system cannot convert.
    // It gets its own message, thrown directly, so the pointer to --help that Fail adds is left
    // out.
    if (!CodePageName(number).empty())
        throw ECliError(TExitCode::Usage, "code page " + std::to_string(number) + " (" +
                                              std::string(CodePageName(number)) +
                                              ") cannot be converted on this system");
    Fail("code page " + std::to_string(number) + " is not one the modules' text can be kept in (" +
         known + ")");
}
