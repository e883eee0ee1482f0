/*
 * Starts the command line tool as a child process, with files for its standard streams, and checks
 * exit code, output and messages against the demo's virtual devices. Run writes the input file,
 * waits for the child and reads both output files back; Parsed and MemberNames then turn JSON
 * output into something to compare. One test starts a separate argument-echo program the same way.
 * The expected values rest on each process starting with the demo modules in their first state:
 * one test writes a new SSID to module 2, while another expects to export its first one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/CliError.h"
#include "cli/JsonDocument.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ExitCodePrint.h"
#include "tests/support/ScratchFolder.h"

// Runs the installed-to-be program as a process over the demo's virtual
// devices, the way docs/cli.md shows it.

namespace {

// The pass phrase demo module 1 holds. Tests look for it in output to prove it is hidden by
// default and shown on request, so it must match the demo's data: with a stale value the checks
// for its absence would pass without testing anything.
constexpr const char* kDemoPassword = "zorvan-demo-pass";
// What RunChildProcess gives for a program that could not start or did not
// exit: none of the tool's codes.
constexpr auto kNotRun = static_cast<TExitCode>(-1);

// In text mode, so the line ends a Windows program writes read as on Linux.
std::string ReadAll(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string, so the exit code has to tell a child
    // that never ran from one that printed nothing.
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// GoogleTest builds a new fixture for each test, so each gets its own folder, removed with all its
// files when the test ends. Runs within one test share that folder.
class CliProcessTest : public ::testing::Test {
protected:
    struct TRun {
        TExitCode Code = kNotRun;
        std::string Out;
        std::string Err;
    };

    CliProcessTest() : m_folder(MakeScratchFolder("zorvan-cli-process-")) {}
    ~CliProcessTest() override { std::filesystem::remove_all(m_folder); }

    // Runs the tool to its end and returns what it left. The next call overwrites in, out and err,
    // but the result holds copies of the text, so earlier results stay valid. Without an input
    // argument the child reads an empty file.
    TRun Run(const std::vector<std::string>& args, const std::string& input = "") {
        // The temporary stream closes at the end of this statement, so the input is on disk before
        // the child opens it. Binary mode passes line ends on unchanged.
        std::ofstream(m_folder / "in", std::ios::binary) << input;
        TRun run;
        run.Code = static_cast<TExitCode>(RunChildProcess(
            ZORVAN_WIFI_PROGRAM, args, m_folder / "in", m_folder / "out", m_folder / "err"));
        run.Out = ReadAll(m_folder / "out");
        run.Err = ReadAll(m_folder / "err");
        return run;
    }

    // For files a test hands to the tool by name. The names in, out and err are taken by Run.
    std::string Path(const std::string& name) const { return (m_folder / name).string(); }

    std::filesystem::path m_folder;
};

// A parse failure is recorded with the offending text but does not end the test, since
// GoogleTest's ASSERT macros cannot be used in a function that returns a value.
TJson Parsed(const std::string& text) {
    TJson document;
    std::string error;
    EXPECT_TRUE(ParseJson(text, document, error)) << error << "\n" << text;
    return document;
}

// Gives the names in the order the object iterates them, so comparing with a list checks order as
// well as presence. The lists below are not alphabetical, so TJson has to keep the order of the
// document.
std::vector<std::string> MemberNames(const TJson& object) {
    std::vector<std::string> names;
    for (const auto& member : object.items())
        names.push_back(member.key());
    return names;
}

// The members of a device, the same in the list output and inside each module result of set. An
// added, dropped or moved member fails the tests.
const std::vector<std::string> kDeviceMembers = {"index",        "vendor",   "product", "vidPid",
                                                 "serialNumber", "path",     "module",  "access",
                                                 "vendorId",     "productId"};
// The members without --show-password: passwordSet tells whether there is a pass phrase, and the
// password member itself is absent.
const std::vector<std::string> kConfigurationMembers = {
    "ssid", "passwordSet", "security", "securityName", "dhcp", "ip", "mask", "mac", "codePage"};

TEST_F(CliProcessTest, ListShowsModulesAndWithAllEveryDevice) {
    const TRun text = Run({"list", "--virtual"});
    EXPECT_EQ(text.Code, TExitCode::Success);
    // The whole table is compared, column widths included. Leaving out devices that are not
    // modules does not renumber the rest: 0 and 3 are missing here, and module 4 keeps the index
    // it has among all five devices.
    EXPECT_EQ(
        text.Out,
        "INDEX  VID/PID    SERIAL     ACCESS  VENDOR          PRODUCT             PATH\n"
        "1      1234/00AB  ZW-000101  ok      HELMARK s.r.o.  ZORVAN WiFi Module  virtual/hidraw1\n"
        "2      1234/00AB  ZW-000102  ok      HELMARK s.r.o.  ZORVAN WiFi Module  virtual/hidraw2\n"
        "4      1234/00AB  ZW-000103  ok      HELMARK s.r.o.  ZORVAN WiFi Module  "
        "virtual/hidraw4\n");
    EXPECT_EQ(text.Err, "");

    const TRun json = Run({"list", "--all", "--json", "--virtual"});
    EXPECT_EQ(json.Code, TExitCode::Success);
    const TJson document = Parsed(json.Out);
    EXPECT_EQ(MemberNames(document), std::vector<std::string>{"devices"});
    const auto& devices = document.at("devices");
    // Stops the test on a wrong count, so the indexing below stays within the array.
    ASSERT_EQ(devices.size(), 5u);
    for (const TJson& device : devices)
        EXPECT_EQ(MemberNames(device), kDeviceMembers);
    EXPECT_EQ(devices[0].at("product"), "USB Keyboard");
    EXPECT_FALSE(devices[0].at("module").get<bool>());
    EXPECT_EQ(devices[1].at("vidPid"), "1234/00AB");
    EXPECT_EQ(devices[1].at("access"), "ok");
}

TEST_F(CliProcessTest, ShowPrintsThePassPhraseOnlyWhenAsked) {
    const TRun text = Run({"show", "1", "--virtual"});
    EXPECT_EQ(text.Code, TExitCode::Success);
    EXPECT_EQ(text.Out,
              "module 1 (serial ZW-000101, virtual/hidraw1)\n"
              "  SSID:           HELMARK-LAB\n"
              "  Password:       set\n"
              "  WiFi security:  5 WPA2 (AES)\n"
              "  DHCP:           on\n"
              "  IP:             192.168.1.50\n"
              "  Net mask:       255.255.255.0\n"
              "  MAC:            02-48-4D-00-00-01\n");

    // Module 1 is in this run because it holds the pass phrase searched for below; with module 2
    // alone the search would prove nothing. Results come in the order of the arguments, so
    // modules[0] is ZW-000102.
    const TRun json = Run({"show", "ZW-000102", "1", "--json", "--virtual"});
    EXPECT_EQ(json.Code, TExitCode::Success);
    EXPECT_EQ(json.Out.find(kDemoPassword), std::string::npos);
    const TJson document = Parsed(json.Out);
    const auto& modules = document.at("modules");
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(MemberNames(modules[0]),
              (std::vector<std::string>{"device", "result", "message", "configuration"}));
    EXPECT_EQ(modules[0].at("result"), "loaded");
    const TJson& workshop = modules[0].at("configuration");
    EXPECT_EQ(MemberNames(workshop), kConfigurationMembers);
    EXPECT_EQ(workshop.at("ssid"), "Workshop-2G");
    EXPECT_FALSE(workshop.at("passwordSet").get<bool>());
    EXPECT_EQ(workshop.at("security"), 0);
    EXPECT_EQ(workshop.at("securityName"), "Open");

    // The same module with the option added, once as JSON and once as text, so that both forms are
    // shown to reveal the pass phrase.
    const TRun revealed = Run({"show", "1", "--json", "--show-password", "--virtual"});
    const TJson lab = Parsed(revealed.Out).at("modules").at(0).at("configuration");
    EXPECT_EQ(lab.at("password"), kDemoPassword);
    EXPECT_NE(Run({"show", "1", "--show-password", "--virtual"}).Out.find(kDemoPassword),
              std::string::npos);
}

TEST_F(CliProcessTest, SetWritesVerifiesAndNeverPrintsThePassPhrase) {
    const std::string secret = "Pipe Secret 7";
    // The pass phrase goes in through standard input, ended by a line end. The exact comparisons
    // of both streams below also prove that it is not echoed.
    const TRun text = Run(
        {"set", "1", "ZW-000102", "--ssid", "Caf\xC3\xA9 Lab", "--password-stdin", "--security",
         "WPA2 (MIXED)", "--dhcp", "off", "--ip", "10.1.2.3", "--mask", "255.255.0.0", "--virtual"},
        secret + "\n");
    EXPECT_EQ(text.Code, TExitCode::Success) << text.Err;
    EXPECT_EQ(text.Out,
              "module 1 (serial ZW-000101, virtual/hidraw1): saved and verified\n"
              "module 2 (serial ZW-000102, virtual/hidraw2): saved and verified\n");
    EXPECT_EQ(text.Err, "");

    std::ofstream(Path("pass"), std::ios::binary) << "File Secret 8\n";
    const TRun json = Run({"set", "all", "--password-file", Path("pass"), "--json", "--virtual"});
    // One failing module decides the exit code of the whole run, although the other two are
    // written and report verified.
    EXPECT_EQ(json.Code, TExitCode::ModuleFailed);
    EXPECT_EQ(json.Out.find("File Secret 8"), std::string::npos);
    // Standard error is searched too, since this run has a failure to report there.
    EXPECT_EQ(json.Err.find("File Secret 8"), std::string::npos);
    const TJson document = Parsed(json.Out);
    const auto& modules = document.at("modules");
    ASSERT_EQ(modules.size(), 3u);
    for (const TJson& module : modules) {
        EXPECT_EQ(MemberNames(module),
                  (std::vector<std::string>{"device", "result", "message", "differingFields"}));
        EXPECT_EQ(MemberNames(module.at("device")), kDeviceMembers);
    }
    EXPECT_EQ(modules[0].at("result"), "verified");
    EXPECT_EQ(modules[1].at("result"), "verified");
    EXPECT_EQ(modules[2].at("result"), "failed");
    EXPECT_EQ(modules[2].at("message"), "Loading configuration failed!");
    // With --json a failure is reported twice: in the module's result on standard output and as a
    // plain message here.
    EXPECT_EQ(json.Err,
              "zorvan-wifi: module 4 (serial ZW-000103, virtual/hidraw4): Loading configuration "
              "failed!\n");
}

TEST_F(CliProcessTest, ExportWritesJsonThatImportApplies) {
    // The code page is given because it appears in the exported text; left to the locale, the
    // exact comparison would depend on the machine.
    const TRun exported = Run({"export", "2", "--virtual", "--code-page", "1252"});
    EXPECT_EQ(exported.Code, TExitCode::Success);
    EXPECT_EQ(exported.Out,
              "{\n"
              "  \"ssid\": \"Workshop-2G\",\n"
              "  \"passwordSet\": false,\n"
              "  \"security\": 0,\n"
              "  \"securityName\": \"Open\",\n"
              "  \"dhcp\": false,\n"
              "  \"ip\": \"10.0.0.20\",\n"
              "  \"mask\": \"255.0.0.0\",\n"
              "  \"mac\": \"02-48-4D-00-00-02\",\n"
              "  \"codePage\": 1252,\n"
              "  \"formatVersion\": 1\n"
              "}\n");
    std::ofstream(Path("workshop.json"), std::ios::binary) << exported.Out;

    // The input is a bare line end, so the pass phrase line is empty. The imported file carries no
    // pass phrase either, only passwordSet as false.
    const TRun imported = Run(
        {"import", "1", "--input", Path("workshop.json"), "--password-stdin", "--virtual"}, "\n");
    EXPECT_EQ(imported.Code, TExitCode::Success) << imported.Err;
    EXPECT_EQ(imported.Out, "module 1 (serial ZW-000101, virtual/hidraw1): saved and verified\n");
}

// Run by ctest under a Czech and an English locale: the tool, as a user of
// that locale starts it, takes the locale's code page (on Windows the system
// locale's, which wine takes from the Unix locale).
TEST_F(CliProcessTest, TheLocaleChoosesTheCodePage) {
    const char* expected = std::getenv("ZORVAN_EXPECTED_CODE_PAGE");
    if (expected == nullptr)
        GTEST_SKIP() << "run by ctest under a Czech and an English locale";
    // Any value other than 1250 takes the 1252 branch. The last check of the test compares the
    // variable's own text with the code page the tool reports.
    const bool czech = std::string(expected) == "1250";
    const std::string title =
        czech ? "code page 1250 (Central European)" : "code page 1252 (Western European)";

    // The text after "chosen by" is left open.
    const TRun help = Run({"--help"});
    EXPECT_NE(help.Out.find("\nIn use here: " + title + ", chosen by "), std::string::npos)
        << help.Out;

    // The letter č is byte E8 in code page 1250, so the debug trace shows K o č k a as 4B 6F E8 6B
    // 61. Code page 1252 has no such letter, and the same command has to be refused as a usage
    // error.
    const TRun kocka = Run({"set", "1", "--ssid", "Ko\xC4\x8Dka", "--debug", "--virtual"});
    if (czech) {
        EXPECT_EQ(kocka.Code, TExitCode::Success) << kocka.Err;
        EXPECT_NE(kocka.Err.find("4B 6F E8 6B 61"), std::string::npos) << kocka.Err;
    } else {
        EXPECT_EQ(kocka.Code, TExitCode::Usage);
        EXPECT_EQ(kocka.Err, "zorvan-wifi: SSID: \xC4\x8D cannot be stored on a module with " +
                                 title + "; that code page has no byte for it\n");
    }
    // The euro sign is 80 in both.
    const TRun euro = Run({"set", "1", "--ssid",
                           "\xE2\x82\xAC"
                           "uro",
                           "--debug", "--virtual"});
    EXPECT_EQ(euro.Code, TExitCode::Success) << euro.Err;
    EXPECT_NE(euro.Err.find("80 75 72 6F"), std::string::npos) << euro.Err;

    const TJson shown = Parsed(Run({"show", "1", "--json", "--virtual"}).Out);
    EXPECT_EQ(
        std::to_string(shown.at("modules").at(0).at("configuration").at("codePage").get<int>()),
        expected);
}

// The words as the tool reads them, each as hex UTF-8, from a program that
// carries no manifest: on Windows they must come from the UTF-16 command line,
// since narrow argv holds them in the ANSI code page (é as E9, Ω as '?').
TEST_F(CliProcessTest, ProgramArgumentsAreReadAsUtf8WhateverTheCodePage) {
    // This test calls RunChildProcess itself because it starts another program than Run does, so
    // it has to create the input file too.
    std::ofstream(m_folder / "in", std::ios::binary) << "";
    // Besides the two non-ASCII words, these try the quoting of a command line: a space, a
    // backslash before a quote, a backslash at the end, and an empty argument, which must arrive
    // as an empty line.
    const std::vector<std::string> words = {"Caf\xC3\xA9", "\xCE\xA9mega", "two words",
                                            "C:\\Lab\\\"quoted\"\\", ""};
    ASSERT_EQ(RunChildProcess(ZORVAN_ARGUMENTS_ECHO, words, m_folder / "in", m_folder / "out",
                              m_folder / "err"),
              0);
    std::string expected;
    for (const std::string& word : words) {
        for (const char c : word) {
            char hex[3];
            // Without the cast, a char that is signed would extend its sign, and C3 would print as
            // FFFFFFC3. The buffer holds two digits and the terminator, so "Café" becomes
            // 436166C3A9.
            std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
            expected += hex;
        }
        expected += '\n';
    }
    EXPECT_EQ(ReadAll(m_folder / "out"), expected);
}

// The real tool, as a user's shell starts it.
TEST_F(CliProcessTest, ArgumentsBeyondTheAnsiCodePageArriveWhole) {
    const TRun stored =
        Run({"set", "1", "--ssid", "Caf\xC3\xA9", "--debug", "--virtual", "--code-page", "1252"});
    EXPECT_EQ(stored.Code, TExitCode::Success) << stored.Err;
    EXPECT_EQ(stored.Out, "module 1 (serial ZW-000101, virtual/hidraw1): saved and verified\n");
    // The save request holds the SSID in code page 1252: C a f and E9.
    EXPECT_NE(stored.Err.find("43 61 66 E9"), std::string::npos) << stored.Err;

    const TRun refused =
        Run({"set", "1", "--ssid", "\xCE\xA9mega", "--debug", "--virtual", "--code-page", "1252"});
    EXPECT_EQ(refused.Code, TExitCode::Usage);
    EXPECT_EQ(refused.Err,
              "zorvan-wifi: SSID: \xCE\xA9 cannot be stored on a module with code page 1252 "
              "(Western European); that code page has no byte for it\n");

    // A path built from a u8 literal is read as UTF-8 on every platform, so the name checked on
    // disk does not depend on the code page. Utf8Path gives the same name as an argument.
    const std::filesystem::path omega = m_folder / u8"\u03A9mega.json";
    const TRun exported = Run({"export", "1", "--output", Utf8Path(omega), "--virtual"});
    EXPECT_EQ(exported.Code, TExitCode::Success) << exported.Err;
    EXPECT_TRUE(std::filesystem::is_regular_file(omega));
    // Beside the run's own in, out and err, that file alone: no "?mega.json".
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder),
                            std::filesystem::directory_iterator()),
              4);
}

TEST_F(CliProcessTest, ExitCodesSayWhatFailed) {
    struct TRow {
        const char* name;
        std::vector<std::string> args;
        TExitCode code;
        const char* errPart;
    };
    // Each row pairs a command with its exit code and a part of the message that must be on
    // standard error. In the second row module 2 can be read, yet the failure of module 4 still
    // sets the code.
    const std::vector<TRow> rows = {
        {"silent module",
         {"show", "4", "--virtual"},
         TExitCode::ModuleFailed,
         "Loading configuration failed!"},
        {"one of two fails",
         {"show", "4", "2", "--virtual"},
         TExitCode::ModuleFailed,
         "module 4 (serial ZW-000103, virtual/hidraw4): Loading configuration failed!"},
        {"address that does not parse",
         {"set", "1", "--mask", "255.255.255", "--virtual"},
         TExitCode::Usage,
         "invalid net mask '255.255.255'"},
        {"no command", {}, TExitCode::Usage, "no command given (see zorvan-wifi --help)"},
        {"no such module",
         {"show", "ZW-999999", "--virtual"},
         TExitCode::NoModule,
         "no module matches DEVICE 'ZW-999999'; modules present:"},
        {"not a module",
         {"show", "0", "--virtual"},
         TExitCode::NoModule,
         "names device 0 (serial KB-4711, virtual/hidraw0), which is not a Zorvan Wi-Fi module"},
    };
    // The checks do not stop the loop, so one wrong row does not hide the others; the trace names
    // the row that failed.
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        const TRun run = Run(row.args);
        EXPECT_EQ(run.Code, row.code);
        EXPECT_NE(run.Err.find(row.errPart), std::string::npos) << run.Err;
    }
    const TRun help = Run({"--help"});
    EXPECT_EQ(help.Code, TExitCode::Success);
    EXPECT_NE(help.Out.find("Exit status:"), std::string::npos);
    EXPECT_EQ(help.Err, "");
}

TEST_F(CliProcessTest, ProvisionAndDebugOnTheDemoDevices) {
    const TRun provision =
        Run({"provision", "--dhcp", "off", "--count", "2", "--json", "--virtual"});
    EXPECT_EQ(provision.Code, TExitCode::Success) << provision.Err;
    // One line end for each of the two modules. The closing summary is expected on standard error,
    // apart from the JSON.
    EXPECT_EQ(std::count(provision.Out.begin(), provision.Out.end(), '\n'), 2);
    EXPECT_NE(provision.Err.find("provisioned 2 module(s): 2 written, 0 failed"),
              std::string::npos);

    // A set loads the module before it saves, so the trace could show two pass phrases: the one
    // module 1 held and the new one. Masked bytes appear as asterisks.
    const TRun debug =
        Run({"set", "1", "--password-stdin", "--debug", "--virtual"}, "debug-secret-1\n");
    EXPECT_EQ(debug.Code, TExitCode::Success) << debug.Err;
    EXPECT_NE(debug.Err.find("load: request"), std::string::npos) << debug.Err;
    EXPECT_NE(debug.Err.find("save: reply after"), std::string::npos);
    EXPECT_NE(debug.Err.find("** ** **"), std::string::npos);
    // Neither the new pass phrase nor the one the module held shows, in text or hex.
    for (const std::string secret : {"debug-secret-1", kDemoPassword}) {
        EXPECT_EQ(debug.Err.find(secret), std::string::npos);
        char hex[4];
        std::string pairs;
        // Builds the first six bytes as the trace would print them, "debug-" giving 64 65 62 75 67
        // 2D. Searching for the start alone also catches a trace that shows only part of the pass
        // phrase.
        for (const char c : secret.substr(0, 6)) {
            std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
            pairs += (pairs.empty() ? "" : " ") + std::string(hex);
        }
        EXPECT_EQ(debug.Err.find(pairs), std::string::npos) << pairs;
    }
}

}  // namespace
