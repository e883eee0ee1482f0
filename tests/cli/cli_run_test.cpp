/*
 * Whole command lines are run against a bus of virtual devices, then judged by exit status, by
 * what was printed on each stream and by what the modules received or now hold. A device's index
 * matches its node: 1 is the lab module on virtual/hidraw1, 2 the workshop module, 4 a module
 * whose loading fails, while 0 and 3 are no modules. To stage a fault, a test swaps entries of
 * m_api for free functions that refuse or alter a call and forward the rest to
 * TVirtualHidBus::Api(). Those functions take no context argument, so they share globals that the
 * test must set before it calls Run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CliDemoFixture.h"
#include "cli/JsonDocument.h"
#include "cli/RunProgress.h"
#include "hid/DeviceAccess.h"
#include "hid/JvHidDevice.h"
#include "sim/VirtualHidBus.h"
#include "sim/VirtualModule.h"

namespace {

using CliRunTest = TCliDemoFixture;

// Each row is a command line that must be turned down from its arguments, files or stdin alone. A
// new check on input belongs here as a row, with the part of the message that tells the user what
// to change.
TEST_F(CliRunTest, RejectedInputSendsNothing) {
    struct TRow {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        const char* messagePart;
    };
    // Four different ways for an import to be wrong: JSON cut off after the colon, a member name
    // with one letter too many, an object that is valid but sets nothing, and a pass phrase that
    // collides with --password-stdin.
    const std::string badJson = WriteFile("bad.json", "{\"ssid\": ");
    const std::string typo = WriteFile("typo.json", R"({"sssid": "x"})");
    const std::string empty = WriteFile("empty.json", "{}");
    const std::string withPassword = WriteFile("password.json", R"({"password": "p"})");
    const std::string emptyFile = WriteFile("empty.txt", "");
    const std::vector<TRow> rows = {
        {"address that does not parse",
         {"set", "all", "--ip", "192.168.1"},
         "",
         "invalid IP address"},
        {"SSID too long", {"set", "1", "--ssid", std::string(31, 's')}, "", "at most 30"},
        {"SSID with no byte in the code page",
         {"set", "1", "--ssid", "Ko\xC4\x8Dka"},
         "",
         "cannot be stored on a module with code page 1252"},
        {"code page the modules' text cannot be kept in",
         {"set", "1", "--ssid", "Lab", "--code-page", "65001"},
         "",
         "code page 65001 is not one"},
        {"unknown security", {"set", "1", "--security", "wpa3"}, "", "unknown security mode"},
        {"pass phrase too long from stdin",
         {"set", "1", "--password-stdin"},
         std::string(31, 'p') + "\n",
         "pass phrase: at most 30"},
        {"no pass phrase on stdin", {"set", "1", "--password-stdin"}, "", "no pass phrase"},
        {"empty pass phrase file",
         {"set", "1", "--password-file", emptyFile},
         "",
         "no pass phrase in"},
        {"missing pass phrase file",
         {"set", "1", "--password-file", "/nonexistent/p"},
         "",
         "cannot read /nonexistent/p"},
        {"import file that is a folder",
         {"import", "1", "--input", m_folder.string()},
         "",
         "cannot read"},
        {"malformed import file", {"import", "1", "--input", badJson}, "", "unexpected end"},
        {"misspelt import member", {"import", "1", "--input", typo}, "", "unknown member"},
        {"import file setting nothing", {"import", "1", "--input", empty}, "", "sets no field"},
        {"pass phrase twice",
         {"import", "1", "--input", withPassword, "--password-stdin"},
         "q\n",
         "holds a pass phrase"},
        {"unknown option", {"set", "1", "--ssid", "x", "--forced"}, "", "unknown option"},
        {"set without a field", {"set", "1", "--no-verify"}, "", "set needs at least one of"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        const TRun run = Run(row.args, row.input);
        EXPECT_EQ(run.Code, TExitCode::Usage);
        // Errors go to stderr only, so a script reading stdout gets nothing it could take for a
        // result.
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find(row.messagePart), std::string::npos) << run.Err;
    }
    // Checked once after the loop, so the count covers the rows together: a single row that got as
    // far as opening the HID backend would make it nonzero.
    EXPECT_EQ(m_backendsOpened, 0);
    ExpectNothingSent();
}

TEST_F(CliRunTest, PassPhraseFromStdinOrFileIsWrittenAndNeverPrinted) {
    const std::string secret = "Top Secret-42";
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "json" : "text");
        std::vector<std::string> args = {"set", "1", "--password-stdin"};
        if (json)
            args.push_back("--json");
        // The line ends as Windows ends it. Both the carriage return and the line feed must be cut
        // off, or the module would hold 15 or 14 characters instead of the 13 of the secret.
        const TRun run = Run(args, secret + "\r\n");
        EXPECT_EQ(run.Code, TExitCode::Success) << run.Err;
        EXPECT_EQ(m_demo.LabModule->Configuration().Password, secret);
        EXPECT_EQ(run.Out.find(secret), std::string::npos);
        EXPECT_EQ(run.Err.find(secret), std::string::npos);
    }

    // The pass phrase is the first line of the file; the second line must neither be joined to it
    // nor cause an error.
    const std::string file = WriteFile("pass.txt", "File Secret\nsecond line\n");
    const TRun fromFile = Run({"set", "2", "--password-file", file});
    EXPECT_EQ(fromFile.Code, TExitCode::Success) << fromFile.Err;
    EXPECT_EQ(m_demo.WorkshopModule->Configuration().Password, "File Secret");
    EXPECT_EQ(fromFile.Out.find("File Secret"), std::string::npos);

    // Without --show-password the output says only that a pass phrase is set. The text itself
    // appears just in the run after this one, which asks for it.
    const TRun shown = Run({"show", "2", "--json"});
    EXPECT_EQ(shown.Out.find("File Secret"), std::string::npos);
    EXPECT_NE(shown.Out.find("\"passwordSet\": true"), std::string::npos);
    const TRun revealed = Run({"show", "2", "--show-password"});
    EXPECT_NE(revealed.Out.find("File Secret"), std::string::npos);
}

// A prompt handed to Run takes the place of stdin for --password-stdin, and the pass phrase is
// asked for twice because it may be typed unseen.
TEST_F(CliRunTest, PromptAsksTwiceAndRefusesDifferentAnswers) {
    std::vector<std::string> answers;
    std::vector<std::string> prompts;
    const TSecretPrompt prompt = [&](const std::string& text, std::string& line) {
        prompts.push_back(text);
        // With no answer left the prompt reports failure, so a run that asked more often than
        // planned would fail instead of looping.
        if (answers.empty())
            return false;
        line = answers.front();
        answers.erase(answers.begin());
        return true;
    };
    answers = {"typo-one", "typo-two"};
    EXPECT_EQ(Run({"set", "1", "--password-stdin"}, "", prompt).Code, TExitCode::Usage);
    ExpectNothingSent();

    // The answer is UTF-8, where the accented letter takes the two bytes C3 A9. On the module it
    // is the single byte E9 of code page 1252, so the stored text is one byte shorter than the
    // typed one.
    answers = {"Caf\xC3\xA9-Lab-9", "Caf\xC3\xA9-Lab-9"};
    const TRun run = Run({"set", "1", "--password-stdin"}, "ignored when prompting\n", prompt);
    EXPECT_EQ(run.Code, TExitCode::Success) << run.Err;
    EXPECT_EQ(m_demo.LabModule->Configuration().Password, "Caf\xE9-Lab-9");
    // Two runs with two questions each make four. The run with differing answers therefore gave up
    // after its second question and did not start over.
    EXPECT_EQ(prompts.size(), 4u);
}

TEST_F(CliRunTest, OneFailingModuleDoesNotStopTheOthers) {
    // The failing module 4 is named first on purpose: modules 1 and 2 can only end up changed if
    // the run carries on after the failure.
    const TRun run = Run({"set", "4", "1", "2", "--ssid", "Fleet", "--dhcp", "on"});
    EXPECT_EQ(run.Code, TExitCode::ModuleFailed);
    EXPECT_EQ(m_demo.LabModule->Configuration().Ssid, "Fleet");
    EXPECT_EQ(m_demo.WorkshopModule->Configuration().Ssid, "Fleet");
    EXPECT_TRUE(m_demo.WorkshopModule->Configuration().Dhcp);
    // No --ip was given, so the address must survive, even with DHCP switched on. A set changes
    // the named fields and writes the others back as they were.
    EXPECT_EQ(m_demo.WorkshopModule->Configuration().Ip, (TIpOctets{10, 0, 0, 20}));
    // Modules that were written are reported on stdout and the one that failed on stderr, while
    // the exit status speaks for the run as a whole.
    EXPECT_NE(run.Out.find("module 1 (serial ZW-000101, virtual/hidraw1): saved and verified"),
              std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("module 2 (serial ZW-000102, virtual/hidraw2): saved and verified"),
              std::string::npos);
    EXPECT_NE(run.Err.find("module 4 (serial ZW-000103, virtual/hidraw4): Loading configuration "
                           "failed!"),
              std::string::npos)
        << run.Err;
}

TEST_F(CliRunTest, DamagedReplyFailsOnlyItsModule) {
    TVirtualModuleBehaviour codeless;
    codeless.Faults.EightByteFrame = true;
    m_demo.LabModule->SetBehaviour(codeless);
    const TRun run = Run({"show", "1", "2"});
    EXPECT_EQ(run.Code, TExitCode::ModuleFailed);
    EXPECT_NE(run.Err.find("module 1 (serial ZW-000101, virtual/hidraw1): Incorrect PACKET (Velkor "
                           "format 97)!"),
              std::string::npos)
        << run.Err;
    // Module 2 is shown after module 1 gave a damaged reply, so the bad frame neither ends the run
    // nor spoils the next module's load.
    EXPECT_NE(run.Out.find("Workshop-2G"), std::string::npos);
}

// Each way an acknowledgement and a load back can end has words of its own,
// and the result agrees with them.
TEST_F(CliRunTest, EveryAcknowledgementAndLoadBackHasItsOwnOutcome) {
    struct TRow {
        const char* name;
        TVirtualModuleBehaviour behaviour;
        std::vector<std::string> extra;
        const char* result;
        const char* message;
    };
    // The write limits follow from the report counts: a load request is one report and a save
    // request two. A limit of 2 lets out the load and the first half of the save, then fails the
    // second half. A limit of 3 lets out 1 + 2, so the save is complete and the report that fails
    // is the one for the load back.
    const std::vector<TRow> rows = {
        {"stored, reply lost",
         {.SilentOnSave = true},
         {},
         "unacknowledged",
         "saved, but the module did not acknowledge it"},
        {"stored, reply lost, no verify",
         {.SilentOnSave = true},
         {"--no-verify"},
         "unacknowledged",
         "saved, but the module did not acknowledge it"},
        {"refused",
         {.RefuseSaves = true},
         {},
         "failed",
         "not saved: no acknowledgement, and the module loaded back holds other settings"},
        {"reply with data",
         {.Faults = {.SaveReplyWithData = true}},
         {},
         "unacknowledged",
         "saved, but the module did not acknowledge it"},
        // The load's one report goes out, then the save's second does not:
        // the module cannot hold a request it got half of.
        {"gone during the save",
         {.WritesBeforeFailure = 2},
         {},
         "failed",
         "not saved: the request could not be sent to the module (the request went out in part "
         "or not at all)"},
        // The save went out whole and got no answer; the load back cannot go out.
        {"silent on the save, then gone",
         {.SilentOnSave = true, .WritesBeforeFailure = 3},
         {},
         "unknown",
         "may be saved: no acknowledgement, and loading the module back failed; load it to see "
         "what it holds"},
        {"acknowledged, then gone before the load back",
         {.WritesBeforeFailure = 3},
         {},
         "unverified",
         "saved, but loading it back to verify failed: the request could not be sent to the "
         "module"},
    };
    // Each row writes a new name, Net-1 to Net-7. With a fixed name the module would already hold
    // it from an earlier row, and the refused save would load back as if it had been stored.
    int ssid = 0;
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The behaviour is given anew for each row, because the last two rows each need three
        // writes of their own before the module goes away.
        m_demo.LabModule->SetBehaviour(row.behaviour);
        std::vector<std::string> args = {"set", "1", "--ssid", "Net-" + std::to_string(++ssid),
                                         "--json"};
        args.insert(args.end(), row.extra.begin(), row.extra.end());
        const TRun run = Run(args);
        // None of these outcomes counts as success, not even a save that was found stored: the
        // exit status is Success only when nothing was left in doubt.
        EXPECT_EQ(run.Code, TExitCode::ModuleFailed);
        const TJson module = TJson::parse(run.Out).at("modules").at(0);
        EXPECT_EQ(module.at("result"), row.result);
        EXPECT_EQ(module.at("message"), row.message);
    }
}

// The module is still loaded before the save, even with --no-verify; only the load afterwards is
// dropped. With it there would be four reports instead of three.
TEST_F(CliRunTest, NoVerifySavesWithoutLoadingBack) {
    const TRun run = Run({"set", "1", "--dhcp", "off", "--no-verify", "--json"});
    EXPECT_EQ(run.Code, TExitCode::Success) << run.Err;
    EXPECT_NE(run.Out.find("\"result\": \"saved\""), std::string::npos);
    EXPECT_NE(run.Out.find("\"message\": \"saved, not verified\""), std::string::npos);
    EXPECT_FALSE(m_demo.LabModule->Configuration().Dhcp);
    // One load request of one report, one save request of two.
    EXPECT_EQ(m_demo.LabModule->ReceivedReports().size(), 3u);
}

// The three ways to name a module are mixed here: the export picks it by serial number, the import
// by path and the last export by index.
TEST_F(CliRunTest, ExportThenImportCopiesEverythingButPassPhraseAndMac) {
    const std::string exported = (m_folder / "lab.json").string();
    const TRun exportRun = Run({"export", "ZW-000101", "--output", exported});
    EXPECT_EQ(exportRun.Code, TExitCode::Success) << exportRun.Err;
    EXPECT_EQ(exportRun.Out, "");
    EXPECT_EQ(ReadFile("lab.json").find("zorvan-demo-pass"), std::string::npos);

    // The export is WPA2 and carries no pass phrase; the workshop module has none.
    const TRun refused = Run({"import", "virtual/hidraw2", "--input", exported});
    // Whether a pass phrase is missing depends on what the module already holds, so this is a
    // failure of that module and not a usage error. Nothing is written: the old SSID is still
    // there.
    EXPECT_EQ(refused.Code, TExitCode::ModuleFailed);
    EXPECT_NE(refused.Err.find("needs a pass phrase of 8 to 30 characters, none is set"),
              std::string::npos)
        << refused.Err;
    EXPECT_EQ(m_demo.WorkshopModule->Configuration().Ssid, "Workshop-2G");

    const TRun importRun =
        Run({"import", "virtual/hidraw2", "--input", exported, "--password-stdin"}, "\n");
    EXPECT_EQ(importRun.Code, TExitCode::Usage);
    // An empty line is a pass phrase that was given but is empty, unlike stdin with nothing in it.
    // Without --force it is turned down; with it the module ends up on WPA2 with an empty pass
    // phrase, as checked below.
    const TRun forced = Run(
        {"import", "virtual/hidraw2", "--input", exported, "--password-stdin", "--force"}, "\n");
    EXPECT_EQ(forced.Code, TExitCode::Success) << forced.Err;
    const TZorvanWifiConfiguration lab = m_demo.LabModule->Configuration();
    const TZorvanWifiConfiguration workshop = m_demo.WorkshopModule->Configuration();
    EXPECT_EQ(workshop.Ssid, lab.Ssid);
    EXPECT_EQ(workshop.Security, lab.Security);
    EXPECT_EQ(workshop.Dhcp, lab.Dhcp);
    EXPECT_EQ(workshop.Ip, lab.Ip);
    EXPECT_EQ(workshop.Mask, lab.Mask);
    EXPECT_EQ(workshop.Password, "");
    // The address is the workshop module's own. Copying the lab module's would put two devices
    // with one MAC on the network.
    EXPECT_EQ(workshop.Mac, (TMacOctets{0x02, 0x48, 0x4D, 0x00, 0x00, 0x02}));

    const TRun unwritable = Run({"export", "1", "--output", "/nonexistent/lab.json"});
    EXPECT_EQ(unwritable.Code, TExitCode::OutputFailed);
    EXPECT_NE(unwritable.Err.find("cannot write /nonexistent/lab.json"), std::string::npos);
}

// A module that acknowledges every save and keeps its old settings: the
// table's write goes through the bus, after which the module is put back.
TVirtualModule* g_forgetfulModule = nullptr;
// Must be filled before ForgetfulWrite is installed, since the first report sent already puts this
// configuration back.
TZorvanWifiConfiguration g_keptConfiguration;

// The report is passed on first, so the module stores the settings and acknowledges them, and only
// then are the old ones restored. In the other order the last report of a save would still leave
// the new settings in place. Restoring after the load's report changes nothing.
int ForgetfulWrite(hid_device* device, const unsigned char* data, size_t length) {
    const int written = TVirtualHidBus::Api().Write(device, data, length);
    g_forgetfulModule->SetConfiguration(g_keptConfiguration);
    return written;
}

TEST_F(CliRunTest, VerifyReportsTheFieldsAModuleDidNotKeep) {
    g_forgetfulModule = m_demo.LabModule.get();
    g_keptConfiguration = m_demo.LabModule->Configuration();
    m_api.Write = ForgetfulWrite;

    const TRun run =
        Run({"set", "1", "--ssid", "Changed", "--ip", "192.168.1.50", "--dhcp", "off", "--json"});
    EXPECT_EQ(run.Code, TExitCode::ModuleFailed);
    TJson document;
    std::string error;
    ASSERT_TRUE(ParseJson(run.Out, document, error)) << error;
    const TJson& module = document.at("modules").at(0);
    EXPECT_EQ(module.at("result"), "mismatch");
    EXPECT_EQ(module.at("differingFields"), TJson::parse(R"(["ssid", "dhcp"])"));
    EXPECT_NE(run.Err.find("differ when loaded back: ssid dhcp"), std::string::npos) << run.Err;
}

// Opening the lab module's node fails as it does without the udev rule.
hid_device* DenyingOpenPath(const char* path) {
    // Compared as std::string, because comparing the two char pointers would compare addresses and
    // not the text.
    return std::string(path) == "virtual/hidraw1" ? nullptr : TVirtualHidBus::Api().OpenPath(path);
}

TEST_F(CliRunTest, PermissionDeniedNamesTheUdevRule) {
    m_api.OpenPath = DenyingOpenPath;
    // A failed open yields only a null handle, so the reason comes from this probe. Only the
    // answer PermissionDenied leads to the hint about access.
    m_probeAccess = [](const std::string& path) {
        return path == "virtual/hidraw1" ? TDeviceAccess::PermissionDenied
                                         : TDeviceAccess::OpenFailed;
    };

    const TRun named = Run({"show", "virtual/hidraw1"});
    EXPECT_EQ(named.Code, TExitCode::PermissionDenied);
    EXPECT_NE(named.Err.find("permission denied opening virtual/hidraw1"), std::string::npos);
    EXPECT_NE(named.Err.find(DeviceAccessHint()), std::string::npos);

    // Listing succeeds even though a node cannot be opened: the denied device is an entry in the
    // list, and the hint goes to stderr.
    const TRun list = Run({"list", "--all", "--json"});
    EXPECT_EQ(list.Code, TExitCode::Success);
    EXPECT_NE(list.Out.find("\"access\": \"denied\""), std::string::npos);
    const TRun modulesOnly = Run({"list"});
    EXPECT_NE(modulesOnly.Err.find(DeviceAccessHint()), std::string::npos);

    // With the other two modules gone, "all" is left with the denied node alone. The status must
    // then be PermissionDenied and not NoModule, since a module may be there that cannot be looked
    // at.
    m_bus.Unplug("virtual/hidraw2");
    m_bus.Unplug("virtual/hidraw4");
    const TRun all = Run({"set", "all", "--ssid", "x"});
    EXPECT_EQ(all.Code, TExitCode::PermissionDenied);
    ExpectNothingSent();
}

// Windows as it treats devices held for their own: it lets the tool open the
// keyboard and the mouse, which the system keeps, and the workshop module,
// which another program keeps, only with no access asked. Their strings can
// be read; input queues, reports and an open for reading and writing are
// refused.
const std::set<std::string> kQueryOnlyPaths = {"virtual/hidraw0", "virtual/hidraw2",
                                               "virtual/hidraw3"};
// Calls after the open get a handle and no path, so the handles opened from the paths above are
// remembered here for the other replacements to look up.
std::set<hid_device*> g_queryOnlyHandles;

hid_device* QueryOnlyOpenPath(const char* path) {
    hid_device* device = TVirtualHidBus::Api().OpenPath(path);
    if (device != nullptr && kQueryOnlyPaths.count(path) != 0)
        g_queryOnlyHandles.insert(device);
    return device;
}

// The handle is forgotten before it is closed. Once closed, its address may be given to another
// device, which would then be refused by mistake.
void QueryOnlyClose(hid_device* device) {
    g_queryOnlyHandles.erase(device);
    TVirtualHidBus::Api().Close(device);
}

int QueryOnlySetNumInputBuffers(hid_device* device, int count) {
    return g_queryOnlyHandles.count(device) != 0
               ? -1
               : TVirtualHidBus::Api().SetNumInputBuffers(device, count);
}

int QueryOnlyWrite(hid_device* device, const unsigned char* data, size_t length) {
    return g_queryOnlyHandles.count(device) != 0
               ? -1
               : TVirtualHidBus::Api().Write(device, data, length);
}

// The refusal is -1, an error in hidapi. Returning 0 would mean that the time ran out with no
// report, and the run would see a silent module instead of a refused one.
int QueryOnlyRead(hid_device* device, unsigned char* data, size_t length, int milliseconds) {
    return g_queryOnlyHandles.count(device) != 0
               ? -1
               : TVirtualHidBus::Api().ReadTimeout(device, data, length, milliseconds);
}

TEST_F(CliRunTest, DevicesWindowsHoldsAreNeitherDeniedNorFailed) {
    m_api.OpenPath = QueryOnlyOpenPath;
    m_api.Close = QueryOnlyClose;
    m_api.SetNumInputBuffers = QueryOnlySetNumInputBuffers;
    m_api.Write = QueryOnlyWrite;
    m_api.ReadTimeout = QueryOnlyRead;
    // What CreateFile answers for reading and writing.
    m_probeAccess = [](const std::string& path) {
        // The probe would answer PermissionDenied for virtual/hidraw1 too, yet that module is
        // listed as ok below: a device that can be used is not judged by the probe.
        return path == "virtual/hidraw2" ? TDeviceAccess::InUse : TDeviceAccess::PermissionDenied;
    };

    const TRun modules = Run({"list"});
    EXPECT_EQ(modules.Code, TExitCode::Success);
    EXPECT_EQ(modules.Err, "");
    EXPECT_NE(modules.Out.find("2      1234/00AB  ZW-000102  busy"), std::string::npos)
        << modules.Out;

    const TRun all = Run({"list", "--all", "--json"});
    EXPECT_EQ(all.Code, TExitCode::Success);
    TJson devices;
    std::string error;
    ASSERT_TRUE(ParseJson(all.Out, devices, error)) << error;
    std::vector<std::string> access;
    for (const TJson& device : devices.at("devices"))
        access.push_back(device.at("access").get<std::string>());
    // In index order: devices 0 and 3 open but are refused access, which makes them "system",
    // whereas a node that cannot be opened at all is "denied" in the test above. Device 2 is
    // "busy" from InUse. Module 4 is ok although its loads fail, since the list tells about access
    // only.
    EXPECT_EQ(access, (std::vector<std::string>{"system", "ok", "busy", "system", "ok"}));

    const TRun show = Run({"show", "1", "2"});
    // A sharing violation ends in ModuleFailed, unlike a lock held by another program, which ends
    // in ModuleBusy in the last test. The message still has to avoid the word "failed".
    EXPECT_EQ(show.Code, TExitCode::ModuleFailed);
    EXPECT_NE(show.Out.find("HELMARK-LAB"), std::string::npos);
    EXPECT_NE(show.Err.find("module 2 (serial ZW-000102, virtual/hidraw2): another program has "
                            "the module open (sharing violation): close the other program"),
              std::string::npos)
        << show.Err;
    EXPECT_EQ(show.Err.find("failed"), std::string::npos) << show.Err;
    EXPECT_TRUE(m_demo.WorkshopModule->ReceivedReports().empty());

    // Only the system's own devices left: no module, not "permission denied".
    for (const char* path : {"virtual/hidraw1", "virtual/hidraw2", "virtual/hidraw4"})
        m_bus.Unplug(path);
    EXPECT_EQ(Run({"list"}).Code, TExitCode::Success);
    const TRun none = Run({"show", "all"});
    EXPECT_EQ(none.Code, TExitCode::NoModule);
    EXPECT_EQ(none.Err.find("permission"), std::string::npos) << none.Err;
    // An empty set shows that each refused handle was closed again, including those of devices
    // that turned out to be unusable.
    EXPECT_TRUE(g_queryOnlyHandles.empty());
}

// Asks, as a report goes out, which modules the run says it is writing.
TRunProgress* g_watchedProgress = nullptr;
std::vector<std::string> g_inHand;

// Asks at each report until some module is named, then keeps that answer. A set sends its load
// first, when nothing may be in hand yet, so a single look at the first report could miss the
// save. The timeout is zero because the run cannot finish while this write is waiting.
int WatchedWrite(hid_device* device, const unsigned char* data, size_t length) {
    if (g_inHand.empty())
        g_inHand = g_watchedProgress->WaitForFinish(std::chrono::milliseconds(0));
    return TVirtualHidBus::Api().Write(device, data, length);
}

TEST_F(CliRunTest, ProgressKnowsTheModuleBeingWritten) {
    TRunProgress progress;
    g_watchedProgress = &progress;
    g_inHand.clear();
    m_progress = &progress;
    m_api.Write = WatchedWrite;

    // A show sends reports but writes no settings, so no module may be named: stopping such a run
    // leaves nothing half written.
    EXPECT_EQ(Run({"show", "1"}).Code, TExitCode::Success);
    EXPECT_EQ(g_inHand, std::vector<std::string>{});
    EXPECT_EQ(Run({"set", "1", "--dhcp", "off"}).Code, TExitCode::Success);
    EXPECT_EQ(g_inHand, std::vector<std::string>{"module 1 (serial ZW-000101, virtual/hidraw1)"});
    // After the run the list is empty again, so a module is in hand only while it is being
    // written.
    EXPECT_EQ(progress.WaitForFinish(std::chrono::milliseconds(0)), std::vector<std::string>{});
}

TEST_F(CliRunTest, UnknownOrAmbiguousDeviceSendsNothing) {
    const TRun unknown = Run({"set", "ZW-999999", "--ssid", "x"});
    // A name that fits nothing is NoModule, and one that fits two is a Usage error. In neither
    // case does the run pick a module by itself.
    EXPECT_EQ(unknown.Code, TExitCode::NoModule);
    EXPECT_NE(unknown.Err.find("modules present: 1 (serial ZW-000101"), std::string::npos);

    // Serial number "1" on the module at index 5: "1" now names two modules.
    m_bus.Plug(std::make_shared<TVirtualModule>(L"1"));
    const TRun ambiguous = Run({"set", "1", "--ssid", "x"});
    EXPECT_EQ(ambiguous.Code, TExitCode::Usage);
    EXPECT_NE(ambiguous.Err.find("matches several modules"), std::string::npos) << ambiguous.Err;
    ExpectNothingSent();
}

// Another program (the window, a second tool) is talking to a module: the
// run waits its turn, then says busy, sends nothing, and exits with a status
// that tells a script trying again is safe, unless something really failed.
TEST_F(CliRunTest, AModuleAnotherProgramKeepsIsBusy) {
    const TVirtualHidIdentity& identity = m_demo.LabModule->Identity();
    // Stands for the other program: a second device object on the same path and IDs, outside the
    // run, so the two can meet only through the device lock.
    TJvHidDevice other(
        TVirtualHidBus::Api(),
        THidDeviceInfo{"virtual/hidraw1", identity.VendorID, identity.ProductID, {}, {}, {}});
    std::unique_ptr<THidDeviceLock> held;
    ASSERT_EQ(other.Lock(0, held), TDeviceLock::TResult::Taken);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"show", "1", "--json"},
          std::vector<std::string>{"set", "1", "--ssid", "Elsewhere", "--json"}}) {
        SCOPED_TRACE(args.front());
        const TRun run = Run(args);
        EXPECT_EQ(run.Code, TExitCode::ModuleBusy) << run.Err;
        const TJson module = TJson::parse(run.Out).at("modules").at(0);
        EXPECT_EQ(module.at("result"), "busy");
        // Searching backwards from position 0 can match only at the very start, so this checks how
        // the message begins and leaves the rest of its wording open.
        EXPECT_EQ(module.at("message").get<std::string>().rfind("busy: another program", 0), 0u)
            << module.at("message");
    }
    // Not even a load request went out: the lock is taken before the first report, so the other
    // program's exchange is not disturbed.
    EXPECT_TRUE(m_demo.LabModule->ReceivedReports().empty());

    // Module 1 is busy and module 4 fails. Reporting ModuleBusy here would send a script into
    // retries that cannot help module 4.
    const TRun withFailure = Run({"show", "1", "4"});
    EXPECT_EQ(withFailure.Code, TExitCode::ModuleFailed) << "a failure outweighs busy";

    // The lock lasts as long as this object. Releasing it must be enough for the next run to
    // succeed, with no trace left of the busy ones.
    held.reset();
    EXPECT_EQ(Run({"show", "1"}).Code, TExitCode::Success);
}

}  // namespace
