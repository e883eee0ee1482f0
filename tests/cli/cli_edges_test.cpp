/*
 * Runs the command line in-process over the demo's virtual modules and checks the exit code, the
 * text on both outputs and what the modules hold afterwards. A test may first swap a part of the
 * environment, such as the output stream, the HID function table or the access probe, and Run()
 * then picks it up. Modules and counters carry over from one run to the next within a test, so the
 * order of runs matters there. Many tests walk a table of rows, with a trace naming the row that
 * failed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <streambuf>
#include <string>
#include <vector>

#include "CliDemoFixture.h"
#include "cli/JsonDocument.h"
#include "cli/TextEncoding.h"
#include "sim/VirtualModule.h"

// The command line's sharp edges, each shown the way a user meets it.

namespace {

// A standard output whose every write fails, as on a full disk.
class TFullDisk : public std::streambuf {
protected:
    // The buffer has no storage of its own, so single characters end up here and longer text in
    // xsputn(). Both report failure, which makes the stream set its bad bit.
    int overflow(int) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

using CliEdgesTest = TCliDemoFixture;

TEST_F(CliEdgesTest, LostOutputIsAFailure) {
    TFullDisk full;
    std::ostream out(&full);
    m_out = &out;
    // The rows mix plain text, JSON, help and a run that writes to a module, since losing the
    // output must be noticed in all of them.
    const std::vector<std::vector<std::string>> rows = {
        {"list"},
        {"list", "--json"},
        {"show", "1"},
        {"export", "1"},
        {"set", "1", "--dhcp", "off"},
        {"--help"},
    };
    for (const std::vector<std::string>& args : rows) {
        SCOPED_TRACE(args.front() + " " + args.back());
        // The failed write of the previous row leaves the stream in its bad state; without this
        // the next row would start with an output that is already broken.
        out.clear();
        const TRun run = Run(args);
        EXPECT_EQ(run.Code, TExitCode::OutputFailed);
        EXPECT_NE(run.Err.find("cannot write the results to standard output"), std::string::npos)
            << run.Err;
    }
    // The set went through all the same: its outcome was lost, not the write.
    EXPECT_FALSE(m_demo.LabModule->Configuration().Dhcp);
}

// The modules were written, so what happened to them must be told somewhere:
// with standard output gone, on standard error, summary included.
TEST_F(CliEdgesTest, OutcomesReachStandardErrorWhenStandardOutputIsLost) {
    TFullDisk full;
    std::ostream out(&full);
    m_out = &out;
    // Even with --json the outcome on standard error is expected as the plain text line.
    const TRun set = Run({"set", "1", "--dhcp", "off", "--json"});
    EXPECT_EQ(set.Code, TExitCode::OutputFailed);
    EXPECT_NE(set.Err.find("module 1 (serial ZW-000101, virtual/hidraw1): saved and verified\n"),
              std::string::npos)
        << set.Err;
    EXPECT_NE(set.Err.find("the outcomes went to standard error"), std::string::npos) << set.Err;

    out.clear();
    // The silent module counts towards --count: modules 1 and 2 are written and module 4 fails,
    // which makes the three in the summary.
    const TRun provision = Run({"provision", "--ssid", "Line", "--count", "3"});
    EXPECT_EQ(provision.Code, TExitCode::OutputFailed);
    for (const char* line :
         {"module 1 (serial ZW-000101, virtual/hidraw1): saved and verified\n",
          "module 2 (serial ZW-000102, virtual/hidraw2): saved and verified\n",
          "module 4 (serial ZW-000103, virtual/hidraw4): Loading configuration failed!\n",
          "provisioned 3 module(s): 2 written, 1 failed\n"})
        EXPECT_NE(provision.Err.find(line), std::string::npos) << provision.Err;
}

TEST_F(CliEdgesTest, AnOptionNameIsNeverTakenAsAValue) {
    // The refusal comes from reading the arguments alone, so no backend is opened. The message
    // must also show the form that does work.
    const TRun refused = Run({"set", "1", "--ssid", "--virtual"});
    EXPECT_EQ(refused.Code, TExitCode::Usage);
    EXPECT_NE(refused.Err.find("write --ssid=--virtual"), std::string::npos) << refused.Err;
    EXPECT_EQ(m_backendsOpened, 0);
    ExpectNothingSent();

    // Joined with an equals sign, the same text is a value and reaches the module unchanged.
    const TRun explicitValue = Run({"set", "1", "--ssid=--virtual"});
    EXPECT_EQ(explicitValue.Code, TExitCode::Success) << explicitValue.Err;
    EXPECT_EQ(m_demo.LabModule->Configuration().Ssid, "--virtual");
}

// Takes the place of the table's OpenPath; a null handle is how hidapi reports that a device could
// not be opened.
hid_device* DenyingOpenPath(const char*) {
    return nullptr;
}

// When no device opens, the probe's answer decides the outcome: an empty list would look like no
// module plugged in, so the run ends with PermissionDenied instead.
TEST_F(CliEdgesTest, ListSaysPermissionDeniedWhenNoModuleCouldBeSeen) {
    m_api.OpenPath = DenyingOpenPath;
    m_probeAccess = [](const std::string&) { return TDeviceAccess::PermissionDenied; };
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "--all" : "modules only");
        const TRun run = all ? Run({"list", "--all"}) : Run({"list"});
        EXPECT_EQ(run.Code, TExitCode::PermissionDenied);
    }
    // The probe still answers PermissionDenied here, yet the list succeeds, so its answer must not
    // count once the devices open.
    m_api = TVirtualHidBus::Api();
    EXPECT_EQ(Run({"list"}).Code, TExitCode::Success);
}

// Empties the caller's lock as well as returning Denied, so no lock from before can pass for one
// that was granted.
TDeviceLock::TResult DenyingLockPath(const char*, int, std::unique_ptr<THidDeviceLock>& lock) {
    lock.reset();
    return TDeviceLock::TResult::Denied;
}

TEST_F(CliEdgesTest, ALockTheSystemDeniesIsToldAndNothingIsSent) {
    m_api.LockPath = DenyingLockPath;
    const TRun show = Run({"show", "1"});
    const TRun set = Run({"set", "1", "--ssid", "Elsewhere"});
    // Reading a module needs the lock as much as writing one does, so show and set must fail in
    // the same way.
    for (const TRun& run : {show, set}) {
        EXPECT_EQ(run.Code, TExitCode::ModuleFailed);
        EXPECT_NE(run.Err.find("the system denies this program the module's lock"),
                  std::string::npos)
            << run.Err;
    }
    EXPECT_NE(show.Err.find("not loaded: "), std::string::npos) << show.Err;
    ExpectNothingSent();
}

// The exit code tells where the mismatch was found. Usage means the options contradict each other
// by themselves; ModuleFailed means one half of the pair came from the module and had to be read
// first.
TEST_F(CliEdgesTest, PassPhraseMustSuitTheSecurityMode) {
    struct TRow {
        const char* name;
        std::vector<std::string> args;
        // "-" leaves --password-stdin out, so no pass phrase is given; an empty string keeps the
        // option and sends an empty line, which is a pass phrase of no characters.
        std::string passphrase;
        TExitCode code;
        const char* errPart;
    };
    const std::vector<TRow> rows = {
        {"WPA2 with 5 characters",
         {"set", "2", "--security", "wpa2aes"},
         "short",
         TExitCode::Usage,
         "needs a pass phrase of 8 to 30 characters, 5 given"},
        {"WPA with none",
         {"set", "2", "--security", "wpatkip"},
         "",
         TExitCode::Usage,
         "none is set"},
        {"WEP with 7 characters",
         {"set", "2", "--security", "1"},
         "7-chars",
         TExitCode::Usage,
         "needs a key of 5 or 13 characters"},
        // The mode the module already has decides when only the pass phrase is given.
        {"short pass phrase onto a WPA2 module",
         {"set", "1"},
         "short",
         TExitCode::ModuleFailed,
         "not saved: WPA2 (AES) needs a pass phrase"},
        {"WPA2 onto a module without a pass phrase",
         {"set", "2", "--security", "5"},
         "-",
         TExitCode::ModuleFailed,
         "none is set"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args = row.args;
        if (row.passphrase != "-")
            args.push_back("--password-stdin");
        const TRun run = Run(args, row.passphrase + "\n");
        EXPECT_EQ(run.Code, row.code);
        EXPECT_NE(run.Err.find(row.errPart), std::string::npos) << run.Err;
    }
    // Refused before the save: nothing was written.
    EXPECT_EQ(m_demo.LabModule->Configuration().Password, "zorvan-demo-pass");
    // Still 0, the mode from before the rows, although three of them asked module 2 for another
    // one.
    EXPECT_EQ(m_demo.WorkshopModule->Configuration().Security, 0);

    // --force lets the pair through that the last row refused: WPA2 on a module without a pass
    // phrase.
    const TRun forced = Run({"set", "2", "--security", "5", "--force"});
    EXPECT_EQ(forced.Code, TExitCode::Success) << forced.Err;
    EXPECT_EQ(m_demo.WorkshopModule->Configuration().Security, 5);
    // Ten hexadecimal digits write out a 5-byte WEP key, so this is accepted although the refusal
    // above speaks of 5 or 13 characters.
    const TRun good =
        Run({"set", "2", "--security", "wepopen", "--password-stdin"}, "0123456789\n");
    EXPECT_EQ(good.Code, TExitCode::Success) << good.Err;
}

TEST_F(CliEdgesTest, HelpForOneVerb) {
    // Three ways to ask for the same page. In the last one "x" is no valid count, but the request
    // for help wins over the bad value.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"help", "provision"},
                                                 {"provision", "--help"},
                                                 {"--help", "provision", "--count", "x"}}) {
        const TRun run = Run(args);
        EXPECT_EQ(run.Code, TExitCode::Success);
        EXPECT_NE(run.Out.find("provision [--ssid TEXT]"), std::string::npos) << run.Out;
        EXPECT_NE(run.Out.find("--table FILE"), std::string::npos);
        // The page must leave out other verbs and the options that provision does not take.
        EXPECT_EQ(run.Out.find("show DEVICE"), std::string::npos);
        EXPECT_EQ(run.Out.find("--show-password"), std::string::npos);
    }
    const TRun list = Run({"help", "list"});
    EXPECT_NE(list.Out.find("--all"), std::string::npos);
    EXPECT_EQ(list.Out.find("--ssid"), std::string::npos);
}

TEST_F(CliEdgesTest, DashIsStandardInputAndOutput) {
    const TRun exported = Run({"export", "2", "--output", "-"});
    EXPECT_EQ(exported.Code, TExitCode::Success);
    EXPECT_NE(exported.Out.find("\"ssid\": \"Workshop-2G\""), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(m_folder));

    // The exported text goes back in as standard input, so what export prints must be a complete
    // input file with nothing else mixed in.
    const TRun imported = Run({"import", "1", "--input", "-", "--force"}, exported.Out);
    EXPECT_EQ(imported.Code, TExitCode::Success) << imported.Err;
    EXPECT_EQ(m_demo.LabModule->Configuration().Ssid, "Workshop-2G");

    // Both options want standard input, and one stream cannot be the file and the pass phrase at
    // once.
    const TRun both = Run({"import", "1", "--input", "-", "--password-stdin"}, exported.Out);
    EXPECT_EQ(both.Code, TExitCode::Usage);
}

TEST_F(CliEdgesTest, ExportTakesJsonAndErrorsAnswerInJson) {
    // The output of export is JSON already, so the option is accepted and not reported as unknown.
    EXPECT_EQ(Run({"export", "1", "--json"}).Code, TExitCode::Success);
    struct TRow {
        const char* name;
        std::vector<std::string> args;
        TExitCode code;
    };
    // The failures come from different stages: reading the options, finding the module, checking a
    // value and talking to the device. The JSON answer must not depend on how far the run got.
    const std::vector<TRow> rows = {
        {"unknown option", {"list", "--json", "--colour"}, TExitCode::Usage},
        {"no such module", {"show", "9", "--json"}, TExitCode::NoModule},
        {"bad address", {"set", "1", "--ip", "1.2.3", "--json"}, TExitCode::Usage},
        {"export of a silent module", {"export", "4", "--json"}, TExitCode::ModuleFailed},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        const TRun run = Run(row.args);
        EXPECT_EQ(run.Code, row.code);
        TJson document;
        std::string error;
        // The error document is read from standard output, where a script that asked for JSON
        // looks. A failed parse ends the test, since the lookups below need the members.
        ASSERT_TRUE(ParseJson(run.Out, document, error)) << error << run.Out;
        EXPECT_EQ(document.at("error").at("exitStatus"), static_cast<int>(row.code));
        EXPECT_FALSE(document.at("error").at("message").get<std::string>().empty());
    }
}

TEST_F(CliEdgesTest, ByteOrderMarkIsSkipped) {
    // The three bytes of the UTF-8 mark. Left in place they would break the JSON at its first
    // character and become part of the pass phrase.
    const std::string bom = "\xEF\xBB\xBF";
    const std::string file = WriteFile("bom.json", bom + R"({"ssid": "From Windows"})");
    // The Windows line end must go as well: the stored pass phrase ends in "1", without a carriage
    // return.
    const std::string pass = WriteFile("pass.txt", bom + "Windows-Pass-1\r\n");
    const TRun run = Run({"import", "1", "--input", file, "--password-file", pass});
    EXPECT_EQ(run.Code, TExitCode::Success) << run.Err;
    EXPECT_EQ(m_demo.LabModule->Configuration().Ssid, "From Windows");
    EXPECT_EQ(m_demo.LabModule->Configuration().Password, "Windows-Pass-1");
}

TEST_F(CliEdgesTest, EndlessInputIsRefusedWithoutReadingItAll) {
    // This device delivers zero bytes without end, so a reader that waited for the end of the file
    // would never return. The limit must apply while reading.
    const std::vector<std::vector<std::string>> rows = {
        {"set", "1", "--password-file", "/dev/zero"},
        {"import", "1", "--input", "/dev/zero"},
        {"provision", "--table", "/dev/zero", "--count", "1"},
    };
    for (const std::vector<std::string>& args : rows) {
        SCOPED_TRACE(args[2]);
        const TRun run = Run(args);
        EXPECT_EQ(run.Code, TExitCode::Usage);
        EXPECT_NE(run.Err.find("longer than"), std::string::npos) << run.Err;
    }
    // Standard input has a limit too: 5000 characters without a line end are refused.
    const TRun piped = Run({"set", "1", "--password-stdin"}, std::string(5000, 'p'));
    EXPECT_EQ(piped.Code, TExitCode::Usage);
    ExpectNothingSent();
}

TEST_F(CliEdgesTest, FileAndDeviceTextIsEscapedInMessages) {
    // The doubled backslash leaves the escape to the JSON parser, so the file is plain ASCII and
    // the control character first appears in the parsed key. Using the key twice makes the error
    // message quote it.
    const std::string duplicate =
        WriteFile("dup.json", "{\"\\u001b]0;owned\\u0007\": 1, \"\\u001b]0;owned\\u0007\": 2}");
    // Here the repeated serial is what gets the text into a message.
    const std::string table = WriteFile("table.jsonl",
                                        "{\"serial\": \"\\u001b[2J\"}\n"
                                        "{\"serial\": \"\\u001b[2J\"}\n");
    // The serial brings the character in from the device side; the last row below brings it in
    // from the command line.
    m_bus.Plug(std::make_shared<TVirtualModule>(L"EVIL\x1B[2J"));
    const std::vector<std::vector<std::string>> rows = {
        {"import", "1", "--input", duplicate},
        {"provision", "--table", table, "--count", "1"},
        {"show", "7", "--virtual"},
        {"show", "\x1B[2J"},
    };
    for (const std::vector<std::string>& args : rows) {
        SCOPED_TRACE(args[0]);
        const TRun run = Run(args);
        EXPECT_NE(run.Code, TExitCode::Success);
        // The raw byte must be absent and its visible form of four characters present. Checking
        // only the first would also accept a message that dropped the text.
        EXPECT_EQ(run.Err.find('\x1B'), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find("\\x1B"), std::string::npos) << run.Err;
    }
}

// The counter goes up once for a run that handles a pass phrase, typed in or read from a module. A
// plain list loads no configuration and leaves it at 0.
TEST_F(CliEdgesTest, SecretsAreProtectedBeforeAnyIsHeld) {
    Run({"list"});
    EXPECT_EQ(m_secretsProtected, 0);
    Run({"show", "1"});
    EXPECT_EQ(m_secretsProtected, 1);
    Run({"set", "1", "--password-stdin"}, "new-secret-9\n");
    EXPECT_EQ(m_secretsProtected, 2);
}

TEST_F(CliEdgesTest, ExportReplacesAFileWholeAndSaysSo) {
    const std::string path = WriteFile("lab.json", "old backup");
    const TRun run = Run({"export", "1", "--output", path});
    EXPECT_EQ(run.Code, TExitCode::Success) << run.Err;
    // The name as given, a Windows path's backslashes not doubled, so it can be copied.
    EXPECT_NE(run.Err.find("replaced " + path + "\n"), std::string::npos) << run.Err;
    EXPECT_NE(ReadFile("lab.json").find("\"formatVersion\": 1"), std::string::npos);
    // Only the file itself: no temporary file left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder),
                            std::filesystem::directory_iterator()),
              1);

    // No file of this name exists yet, so the message must not claim that one was replaced.
    const TRun fresh = Run({"export", "1", "--output", (m_folder / "new.json").string()});
    EXPECT_EQ(fresh.Err.find("replaced"), std::string::npos);

    const TRun folder = Run({"export", "1", "--output", m_folder.string()});
    EXPECT_EQ(folder.Code, TExitCode::OutputFailed);
    // Module 4 gives no configuration. The export from the first run must still be in the file, so
    // a failed run may not empty or truncate it beforehand.
    const TRun failed = Run({"export", "4", "--output", path});
    EXPECT_EQ(failed.Code, TExitCode::ModuleFailed);
    EXPECT_NE(ReadFile("lab.json").find("\"formatVersion\": 1"), std::string::npos);
}

TEST_F(CliEdgesTest, FileNamesBeyondTheAnsiCodePageAreKept) {
    // Greek, and a Latin-1 letter: neither survives a narrow call on a
    // Windows set to another code page.
    const std::string exported = Utf8Path(m_folder / u8"\u03A9mega.json");
    // Only the name is made here; the file is written further down, so the folder listing in
    // between holds the export alone.
    const std::string passFile = Utf8Path(m_folder / u8"p\u00E4sse.txt");
    const TRun exportRun = Run({"export", "1", "--output", exported});
    EXPECT_EQ(exportRun.Code, TExitCode::Success) << exportRun.Err;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        names.push_back(Utf8Path(entry.path().filename()));
    // U+03A9 is CE A9 in UTF-8. Comparing the whole list also catches a second file under a
    // mangled name.
    EXPECT_EQ(names, std::vector<std::string>{"\xCE\xA9mega.json"});
    EXPECT_NE(Run({"export", "1", "--output", exported}).Err.find("replaced " + exported),
              std::string::npos);

    // Opened through the path object, so the test itself does not depend on the system's code
    // page; the tool gets the same name as UTF-8 text.
    std::ofstream(m_folder / u8"p\u00E4sse.txt", std::ios::binary) << "Greek-Pass-7\n";
    const TRun imported = Run({"import", "2", "--input", exported, "--password-file", passFile});
    EXPECT_EQ(imported.Code, TExitCode::Success) << imported.Err;
    // This is the name module 1 holds, so the import really read the exported file; the pass
    // phrase comes from the separate one.
    EXPECT_EQ(m_demo.WorkshopModule->Configuration().Ssid, "HELMARK-LAB");
    EXPECT_EQ(m_demo.WorkshopModule->Configuration().Password, "Greek-Pass-7");
}

TEST_F(CliEdgesTest, MaskThatIsNotContiguousIsWrittenWithAWarning) {
    const TRun odd = Run({"set", "1", "--mask", "255.0.255.0"});
    EXPECT_EQ(odd.Code, TExitCode::Success);
    EXPECT_NE(odd.Err.find("warning: net mask 255.0.255.0 is not contiguous"), std::string::npos)
        << odd.Err;
    EXPECT_EQ(m_demo.LabModule->Configuration().Mask, (TIpOctets{255, 0, 255, 0}));
    for (const char* mask : {"255.255.255.0", "0.0.0.0", "255.255.255.255", "255.255.128.0"})
        EXPECT_EQ(Run({"set", "1", "--mask", mask}).Err, "") << mask;
}

TEST_F(CliEdgesTest, DeviceAndExportCarryTheirNewMembersAtTheEnd) {
    const TRun list = Run({"list", "--json"});
    const TJson devices = TJson::parse(list.Out).at("devices");
    EXPECT_EQ(devices.at(0).at("vendorId"), 0x1234);
    EXPECT_EQ(devices.at(0).at("productId"), 0x00AB);
    // Steps back from the end to the last member. In alphabetical order vendorId would come after
    // productId, so this holds only while TJson keeps the order of the text.
    EXPECT_EQ(std::prev(devices.at(0).end()).key(), "productId");
    const TJson exported = TJson::parse(Run({"export", "1"}).Out);
    EXPECT_EQ(std::prev(exported.end()).key(), "formatVersion");
    EXPECT_EQ(exported.at("formatVersion"), 1);
}

// Whatever is broken in a file, no message and no error document carries a
// run of the pass phrase written in it.
TEST_F(CliEdgesTest, BrokenFilesNeverQuoteThePassPhrase) {
    const std::string secret = "Sup3rSecret-Pass";
    enum class TEncoding { Utf8, Utf16WithMark, Utf16 };
    // The pass phrase is ASCII, so UTF-16 in little-endian order is just the character followed by
    // a zero byte, with FF FE in front when a mark is wanted.
    const auto encoded = [](const std::string& text, TEncoding encoding) {
        if (encoding == TEncoding::Utf8)
            return text;
        std::string utf16 = encoding == TEncoding::Utf16WithMark ? "\xFF\xFE" : "";
        for (const char c : text)
            utf16 += std::string(1, c) + '\0';
        return utf16;
    };
    struct TRow {
        const char* name;
        std::string members;  // the object's text after its "{"
        TEncoding encoding;
        const char* reason;
    };
    // The closing quote is left off on purpose: what a row appends decides how the string ends, or
    // that it doesn't.
    const std::string password = "\"password\":\"" + secret;
    // The NUL row gives its length, 8, because a string built from the bare literal would stop at
    // the zero byte and lose the text after it.
    const std::vector<TRow> rows = {
        {"unescaped backslash", password + "\\q\",\"security\":5}", TEncoding::Utf8,
         "syntax error"},
        {"Windows code page", password + "\xE9\",\"security\":5}", TEncoding::Utf8,
         "not UTF-8 at line"},
        {"control character", password + "\t\",\"security\":5}", TEncoding::Utf8, "syntax error"},
        {"missing closing quote", password + ",\"security\":5}", TEncoding::Utf8, "syntax error"},
        {"NUL then more", password + "\",\"security\":5}" + std::string("\0garbage", 8),
         TEncoding::Utf8, "a NUL byte at line"},
        {"UTF-16 with a byte-order mark", password + "\"}", TEncoding::Utf16WithMark, "UTF-16"},
        {"UTF-16 without one", password + "\"}", TEncoding::Utf16, "UTF-16"},
        {"a 100,000-digit number", password + "\",\"security\":" + std::string(100000, '9') + "}",
         TEncoding::Utf8, "too large"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = WriteFile("f.json", encoded("{" + row.members, row.encoding));
        // The first table line is good and the second is broken. The whole table must be refused
        // before any module is written, or the first line would already have reached one.
        const std::string table =
            WriteFile("t.jsonl", encoded("{\"serial\":\"ZW-000101\",\"ssid\":\"a\"}\n"
                                         "{\"serial\":\"ZW-000102\"," +
                                             row.members,
                                         row.encoding));
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"import", "1", "--input", file, "--json"},
              std::vector<std::string>{"provision", "--table", table, "--count", "1", "--json"}}) {
            SCOPED_TRACE(args.front());
            const TRun run = Run(args);
            EXPECT_EQ(run.Code, TExitCode::Usage) << run.Err;
            EXPECT_NE(run.Err.find(row.reason), std::string::npos) << run.Err;
            // Keeps the message short even for the 100,000-digit number, which must not be quoted
            // in full.
            EXPECT_LT(run.Err.size(), 1100u);
            // Slides a window of four characters over the 16 of the pass phrase, from "Sup3" at 0
            // to "Pass" at 12, so a longer fragment is caught too. The search minds case: the
            // words "pass phrase" in a message do not match "Pass".
            for (size_t start = 0; start + 4 <= secret.size(); ++start)
                for (const std::string& output : {run.Err, run.Out})
                    EXPECT_EQ(output.find(secret.substr(start, 4)), std::string::npos) << output;
        }
    }
    ExpectNothingSent();
}

TEST_F(CliEdgesTest, PassPhraseFilesSayWhatIsWrongWithoutShowingIt) {
    struct TRow {
        const char* name;
        std::string content;  // empty: the folder itself
        std::vector<std::string> extra;
        TExitCode code;
        const char* part;  // of the message, or of the stored pass phrase
    };
    // Positions count from 1: the tab after "Tab" is character 4, and the E9 byte after "Caf" is
    // column 4. The UTF-16 row is 9 characters of two bytes, so its length of 18 is given to keep
    // the zero bytes.
    const std::vector<TRow> rows = {
        {"carriage returns", "Trailing-CR-1\r\r\n", {}, TExitCode::Success, "Trailing-CR-1"},
        {"control character",
         "Tab\tInside-1\n",
         {},
         TExitCode::Usage,
         "control character (character 4)"},
        {"control character, forced",
         "Tab\tInside-1\n",
         {"--force"},
         TExitCode::Success,
         "Tab\tInside-1"},
        {"Latin-1", "Caf\xE9-Secret-1\n", {}, TExitCode::Usage, "not UTF-8 at line 1, column 4"},
        {"UTF-16", std::string("P\0a\0s\0s\0w\0o\0r\0d\0\n\0", 18), {}, TExitCode::Usage, "UTF-16"},
        {"a folder", "", {}, TExitCode::Usage, "is a directory, not a pass-phrase file"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path =
            row.content.empty() ? m_folder.string() : WriteFile("pass.txt", row.content);
        std::vector<std::string> args = {"set", "1", "--password-file", path};
        args.insert(args.end(), row.extra.begin(), row.extra.end());
        const TRun run = Run(args);
        EXPECT_EQ(run.Code, row.code) << run.Err;
        // A forced control character must be stored as it is, so the whole pass phrase is compared
        // and not just a part.
        if (row.code == TExitCode::Success) {
            EXPECT_EQ(m_demo.LabModule->Configuration().Password, row.part);
        } else {
            EXPECT_NE(run.Err.find(row.part), std::string::npos) << run.Err;
            // These words stand in the refused pass phrases, so finding one would mean the message
            // quoted the file's content.
            EXPECT_EQ(run.Err.find("Secret"), std::string::npos) << run.Err;
            EXPECT_EQ(run.Err.find("Inside"), std::string::npos) << run.Err;
        }
    }
}

TEST_F(CliEdgesTest, LongValuesAreCutInMessages) {
    // The value itself fills the message if it isn't cut. "7..." shows that its start is still
    // there, followed by the mark for the cut.
    const std::string longValue(100000, '7');
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"set", "1", "--security", longValue},
          std::vector<std::string>{"set", "1", "--ip", longValue},
          std::vector<std::string>{"show", longValue}}) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const TRun run = Run(args);
        EXPECT_NE(run.Code, TExitCode::Success);
        EXPECT_NE(run.Err.find("7..."), std::string::npos) << run.Err;
        EXPECT_LT(run.Err.size(), 1100u);
    }
}

TEST_F(CliEdgesTest, InvisibleFormatCharactersFromModulesAreEscaped) {
    // U+202E turns the rest of the line around; U+200B shows as nothing.
    const auto module = std::make_shared<TVirtualModule>(L"ZW-\u202E1-\u200B2");
    TZorvanWifiConfiguration configuration = TVirtualModule::DefaultConfiguration();
    // The byte AD is U+00AD in the run's code page. It becomes a format character only once the
    // text is decoded, so escaping has to come after that step.
    configuration.Ssid = "Lab\xAD-Net";  // a soft hyphen
    module->SetConfiguration(configuration);
    m_bus.Plug(module);
    const TRun list = Run({"list"});
    const TRun show = Run({"show", "all"});
    // Standard error of show is searched as well, since modules that fail to load are named there.
    for (const std::string& out : {list.Out, show.Out, show.Err}) {
        EXPECT_EQ(out.find("\u202E"), std::string::npos) << out;
        EXPECT_EQ(out.find("\u200B"), std::string::npos) << out;
        EXPECT_EQ(out.find("\u00AD"), std::string::npos) << out;
    }
    // The characters must appear as readable escapes and not just vanish, or two different serials
    // could look the same.
    EXPECT_NE(list.Out.find("ZW-\\u202E1-\\u200B2"), std::string::npos) << list.Out;
    EXPECT_NE(show.Out.find("Lab\\u00AD-Net"), std::string::npos) << show.Out;
}

TEST_F(CliEdgesTest, ExportWritesThroughASymbolicLinkAndSaysSo) {
    const std::string target = WriteFile("backup.json", "old backup");
    const std::filesystem::path link = m_folder / "latest.json";
    std::error_code error;
    // The target is relative, so it is resolved from the link's own folder; the messages below
    // must name the full path it leads to. The error code form does not throw where the system
    // forbids links, and the test is skipped there.
    std::filesystem::create_symlink("backup.json", link, error);
    if (error)
        GTEST_SKIP() << "no symbolic links here: " << error.message();
    const TRun run = Run({"export", "1", "--output", link.string()});
    EXPECT_EQ(run.Code, TExitCode::Success) << run.Err;
    // Renaming a finished file onto the link's name would turn the link into a plain file, so the
    // export has to follow it to the target first.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_NE(ReadFile("backup.json").find("\"formatVersion\": 1"), std::string::npos);
    EXPECT_NE(run.Err.find("replaced " + (m_folder / "backup.json").string() +
                           " through the symbolic link " + link.string()),
              std::string::npos)
        << run.Err;

    // Now the link leads to a name that does not exist. The export creates that file and says
    // "wrote", as there was nothing to replace.
    std::filesystem::remove(target);
    const TRun dangling = Run({"export", "1", "--output", link.string()});
    EXPECT_EQ(dangling.Code, TExitCode::Success) << dangling.Err;
    EXPECT_NE(dangling.Err.find("wrote " + (m_folder / "backup.json").string() +
                                " through the symbolic link"),
              std::string::npos)
        << dangling.Err;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

}  // namespace
