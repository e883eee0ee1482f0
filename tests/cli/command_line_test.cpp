/*
 * Checks the command line parser by feeding it word lists and comparing the resulting command
 * field by field, or the error it throws. One test holds accepted forms, another misuse, which
 * must end in ECliError with the usage exit code and a message that fits the mistake. The last two
 * look at the help text and at the code page option, called directly rather than through
 * ParseCommandLine. No command is carried out here.
 */
#include "cli/CliCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CliError.h"
#include "hid/DeviceAccess.h"
#include "tests/support/ExitCodePrint.h"

namespace {

using TArgs = std::vector<std::string>;

// A row sets in its expected command the fields its words should change. The loop below compares
// these along with fields left at their defaults, so an option that spills into another field
// shows up too.
TEST(CommandLineTest, ReadsVerbsDevicesAndOptions) {
    struct TRow {
        const char* name;
        TArgs args;
        TCliCommand expected;
    };
    const auto command = [](TVerb verb, std::vector<std::string> devices = {}) {
        TCliCommand c;
        c.Verb = verb;
        c.Devices = std::move(devices);
        return c;
    };
    std::vector<TRow> rows;
    {
        TCliCommand c = command(TVerb::List);
        c.AllDevices = c.Json = c.Virtual = true;
        rows.push_back(
            {"list with every flag, options first", {"--json", "list", "--all", "--virtual"}, c});
    }
    {
        TCliCommand c = command(TVerb::Show, {"1", "ZW-000102"});
        c.ShowPassword = true;
        rows.push_back({"show several devices", {"show", "1", "--show-password", "ZW-000102"}, c});
    }
    {
        TCliCommand c = command(TVerb::Set, {"all"});
        // The parser keeps setting values as typed: "WPA2 (AES)" and "off" come back unchanged,
        // and joining a value with = gives the same result as writing it as the next word.
        c.Settings[TConfigurationField::Ssid] = "Lab";
        c.Settings[TConfigurationField::Security] = "WPA2 (AES)";
        c.Settings[TConfigurationField::Dhcp] = "off";
        c.Settings[TConfigurationField::Ip] = "10.0.0.1";
        c.Settings[TConfigurationField::Mask] = "255.0.0.0";
        c.PasswordStdin = true;
        c.NoVerify = true;
        rows.push_back({"set with both value forms",
                        {"set", "all", "--ssid=Lab", "--security", "WPA2 (AES)", "--dhcp", "off",
                         "--ip=10.0.0.1", "--mask", "255.0.0.0", "--password-stdin", "--no-verify"},
                        c});
    }
    {
        TCliCommand c = command(TVerb::Set, {"1"});
        // A leading dash alone does not make a word an option, so this one is taken as the value.
        // A next word that is itself an option name, such as --virtual, is refused in the misuse
        // table.
        c.Settings[TConfigurationField::Ssid] = "-dash";
        rows.push_back({"a value may begin with a dash", {"set", "1", "--ssid", "-dash"}, c});
    }
    {
        TCliCommand c = command(TVerb::Set, {"1"});
        // Nothing after = counts as a value that is given and empty. Leaving the value out is
        // different: a trailing --ip without = is refused.
        c.Settings[TConfigurationField::Ssid] = "";
        rows.push_back({"an empty value", {"set", "1", "--ssid="}, c});
    }
    {
        TCliCommand c = command(TVerb::Set, {"1"});
        c.PasswordFile = "/tmp/pass";
        rows.push_back(
            {"pass phrase from a file", {"set", "--password-file", "/tmp/pass", "1"}, c});
    }
    {
        // Without the -- in front, --virtual would be a flag; behind it the word lands in Devices
        // and Virtual keeps its default.
        TCliCommand c = command(TVerb::Show, {"--virtual", "-"});
        rows.push_back({"after -- every word is a device", {"show", "--", "--virtual", "-"}, c});
    }
    {
        TCliCommand c = command(TVerb::Export, {"2"});
        c.OutputFile = "out.json";
        rows.push_back({"export to a file", {"export", "2", "--output", "out.json"}, c});
    }
    {
        TCliCommand c = command(TVerb::Import, {"1", "2"});
        c.InputFile = "in.json";
        c.Json = true;
        rows.push_back({"import", {"import", "1", "2", "--input", "in.json", "--json"}, c});
    }
    rows.push_back({"help verb", {"help"}, command(TVerb::Help)});
    {
        TCliCommand c = command(TVerb::Set, {"1"});
        // The = form is the way to give a value spelled like an option; written as two words it is
        // refused with a message suggesting this form.
        c.Settings[TConfigurationField::Ssid] = "--virtual";
        rows.push_back(
            {"an option name as a value, written with =", {"set", "1", "--ssid=--virtual"}, c});
    }
    {
        // The count of 20 among the words is not part of the row comparison and has its own check
        // after the loop.
        TCliCommand c = command(TVerb::Provision);
        c.Settings[TConfigurationField::Dhcp] = "off";
        c.TableFile = "t.jsonl";
        c.Debug = c.Force = true;
        rows.push_back({"provision",
                        {"provision", "--dhcp", "off", "--table", "t.jsonl", "--count", "20",
                         "--debug", "--force"},
                        c});
    }
    // On its own --bogus would be an unknown option; with --help behind it the parser has to
    // return Help, so a bad option may not end the parsing before --help has been seen.
    rows.push_back(
        {"--help wins over anything", {"set", "--bogus", "--help"}, command(TVerb::Help)});
    rows.push_back({"-h", {"-h"}, command(TVerb::Help)});
    rows.push_back({"--version", {"--version"}, command(TVerb::Version)});

    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        const TCliCommand actual = ParseCommandLine(row.args);
        const TCliCommand& expected = row.expected;
        EXPECT_EQ(actual.Verb, expected.Verb);
        EXPECT_EQ(actual.Devices, expected.Devices);
        EXPECT_EQ(actual.Virtual, expected.Virtual);
        EXPECT_EQ(actual.Json, expected.Json);
        EXPECT_EQ(actual.AllDevices, expected.AllDevices);
        EXPECT_EQ(actual.ShowPassword, expected.ShowPassword);
        EXPECT_EQ(actual.NoVerify, expected.NoVerify);
        EXPECT_EQ(actual.PasswordStdin, expected.PasswordStdin);
        EXPECT_EQ(actual.PasswordFile, expected.PasswordFile);
        EXPECT_EQ(actual.Settings.Values, expected.Settings.Values);
        EXPECT_EQ(actual.OutputFile, expected.OutputFile);
        EXPECT_EQ(actual.InputFile, expected.InputFile);
        EXPECT_EQ(actual.TableFile, expected.TableFile);
        EXPECT_EQ(actual.Debug, expected.Debug);
        EXPECT_EQ(actual.Force, expected.Force);
    }
    // Count and HelpVerb are not compared in the row loop, so they are checked here. The verb
    // asked about is kept whether it follows help or stands before --help; a bare --help names
    // none and leaves HelpVerb empty.
    EXPECT_EQ(ParseCommandLine({"provision", "--ssid", "x", "--count", "20"}).Count, 20);
    EXPECT_EQ(ParseCommandLine({"help", "set"}).HelpVerb, TVerb::Set);
    EXPECT_EQ(ParseCommandLine({"import", "--help"}).HelpVerb, TVerb::Import);
    EXPECT_EQ(ParseCommandLine({"--help"}).HelpVerb, std::nullopt);
}

TEST(CommandLineTest, RejectsMisuseAsUsageError) {
    struct TRow {
        const char* name;
        TArgs args;
        const char* messagePart;
    };
    // The message parts make a row fail when the words are refused for a different reason than the
    // one meant. The count rows rule out both a word and zero. In the last row --input - and
    // --password-stdin would draw on the same stream, so the two cannot be combined.
    const std::vector<TRow> rows = {
        {"nothing", {}, "no command given"},
        {"options only", {"--json"}, "no command given"},
        {"unknown verb", {"frobnicate"}, "unknown command 'frobnicate'"},
        {"unknown option", {"list", "--colour"}, "unknown option '--colour'"},
        {"pass phrase on the command line",
         {"set", "1", "--password", "x"},
         "unknown option '--password'"},
        {"option of another verb", {"show", "1", "--ssid", "x"}, "show does not take --ssid"},
        {"--all is for list", {"show", "1", "--all"}, "show does not take --all"},
        {"option given twice",
         {"set", "1", "--ssid", "a", "--ssid", "b"},
         "option --ssid given twice"},
        {"missing value", {"set", "1", "--ip"}, "option --ip needs a value"},
        {"flag with a value", {"list", "--json=yes"}, "option --json takes no value"},
        {"list with a device", {"list", "1"}, "list takes no DEVICE"},
        {"show without a device", {"show"}, "show needs at least one DEVICE"},
        {"export of two devices", {"export", "1", "2"}, "export takes exactly one DEVICE"},
        {"two pass phrase sources",
         {"set", "1", "--password-stdin", "--password-file", "f"},
         "either --password-stdin or --password-file"},
        {"import without input", {"import", "1"}, "import needs --input FILE"},
        {"help with options", {"help", "--json"}, "help takes at most one VERB"},
        {"help on no verb", {"help", "frobnicate"}, "no help for 'frobnicate'"},
        {"option name taken for a value",
         {"set", "1", "--ssid", "--virtual"},
         "write --ssid=--virtual"},
        {"help option taken for a value", {"set", "1", "--ip", "--json"}, "write --ip=--json"},
        {"count that is no number",
         {"provision", "--ssid", "x", "--count", "ten"},
         "--count needs"},
        {"count of zero", {"provision", "--ssid", "x", "--count=0"}, "--count needs"},
        {"provision with a device", {"provision", "1", "--ssid", "x"}, "provision takes no DEVICE"},
        {"table for set", {"set", "1", "--table", "t"}, "set does not take --table"},
        {"stdin twice",
         {"import", "1", "--input", "-", "--password-stdin"},
         "both read standard input"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            // Getting past this call is the failure, since misuse is reported by throwing. An
            // exception of another type is not caught here and would end the test at that row.
            ParseCommandLine(row.args);
            ADD_FAILURE() << "accepted";
        } catch (const ECliError& error) {
            EXPECT_EQ(error.Code(), TExitCode::Usage);
            EXPECT_NE(std::string(error.what()).find(row.messagePart), std::string::npos)
                << error.what();
        }
    }
}

TEST(CommandLineTest, HelpDocumentsEveryVerbOptionAndExitCode) {
    // A fixed code page and reason are passed in, so the closing line checked at the end does not
    // depend on the locale of the machine running the test.
    const std::string help = UsageText({SingleByteCodePage(1250), "LANG=cs_CZ.UTF-8"});
    for (const char* word : {"list",
                             "show",
                             "set",
                             "export",
                             "import",
                             "--virtual",
                             "--json",
                             "--all",
                             "--show-password",
                             "--ssid",
                             "--password-stdin",
                             "--password-file",
                             "--security",
                             "--dhcp",
                             "--ip",
                             "--mask",
                             "--no-verify",
                             "--output",
                             "--input",
                             "provision",
                             "--table",
                             "--count",
                             "--debug",
                             "--force",
                             "--code-page",
                             "wpa2aes",
                             "permission denied opening a device"}) {
        SCOPED_TRACE(word);
        EXPECT_NE(help.find(word), std::string::npos);
    }
    // Exit status 4 in the system's own terms: the udev rule only where the
    // system's access hint is about udev (not on Windows).
    const bool hintNamesUdev = DeviceAccessHint().find("udev") != std::string::npos;
    // Comparing two truth values covers both kinds of system: with a udev hint the word and the
    // rule file must be in the help, without one both must be missing.
    EXPECT_EQ(help.find("udev") != std::string::npos, hintNamesUdev);
    EXPECT_EQ(help.find("70-zorvan-wifi.rules") != std::string::npos, hintNamesUdev);
    // The spaces around the digit belong to the search: a bare 1 or 2 would also be found in words
    // such as 1250 or wpa2aes.
    for (const char* code : {"  0  ", "  1  ", "  2  ", "  3  ", "  4  ", "  5  "}) {
        SCOPED_TRACE(code);
        EXPECT_NE(help.find(code), std::string::npos);
    }
    // Its last line, which the man page leaves out, says what is in use and why.
    EXPECT_TRUE(help.ends_with(
        "\nIn use here: code page 1250 (Central European), chosen by LANG=cs_CZ.UTF-8 (see "
        "--code-page).\n"))
        << help;
}

TEST(CommandLineTest, CodePageOptionNamesAKnownCodePage) {
    EXPECT_EQ(CodePageOption("1250").Number(), 1250u);
    EXPECT_EQ(CodePageOption("28591").Number(), 28591u);
    // The first row is a proper number outside the accepted list and gets a message of its own;
    // the others are not taken as a number at all. In 1252x the trailing letter spoils the whole
    // word instead of being dropped, and 99999999999, beyond the 4294967295 a 32-bit unsigned
    // value can hold, must not wrap round to some other number.
    const struct {
        const char* text;
        const char* messagePart;
    } refused[] = {
        {"65001", "code page 65001 is not one the modules' text can be kept in (874, 1250,"},
        {"1252x", "--code-page needs a code page number (874, 1250, 1251,"},
        {"", "--code-page needs a code page number"},
        {"-1250", "--code-page needs a code page number"},
        {"99999999999", "--code-page needs a code page number"},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.text);
        try {
            CodePageOption(row.text);
            ADD_FAILURE() << "accepted";
        } catch (const ECliError& error) {
            EXPECT_EQ(error.Code(), TExitCode::Usage);
            EXPECT_NE(std::string(error.what()).find(row.messagePart), std::string::npos)
                << error.what();
        }
    }
}

}  // namespace
