#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliDemoFixture.h"
#include "cli/JsonDocument.h"
#include "sim/VirtualModule.h"
#include "text/CodePage.h"

// Names and pass phrases reach a module as the bytes of a code page, and
// what the module holds is never changed unless a field is given.

namespace {

using CliCodePageTest = TCliDemoFixture;

// "Kočka", "šťastný", "€uro" as UTF-8.
const std::string kKocka = "Ko\xC4\x8Dka";
const std::string kStastny = "\xC5\xA1\xC5\xA5\x61stn\xC3\xBD";
const std::string kEuro = "\xE2\x82\xACuro";

TEST_F(CliCodePageTest, TextReachesTheModuleAsTheCodePagesBytes) {
    struct TRow {
        const char* name;
        std::vector<std::string> codePage;  // the option, or none for the run's own (1252)
        std::string ssid;
        std::string stored;  // empty: refused, nothing sent
    };
    const std::vector<TRow> rows = {
        {"Czech on a Czech machine", {"--code-page", "1250"}, kKocka, "Ko\xE8ka"},
        {"Czech letters beyond 0x80", {"--code-page", "1250"}, kStastny, "\x9A\x9D\x61stn\xFD"},
        {"Czech on a Western machine", {}, kKocka, ""},
        {"the euro sign in 1252", {}, kEuro, "\x80uro"},
        {"Cyrillic", {"--code-page", "1251"}, "\xD0\x9B\xD0\xB0\xD0\xB1", "\xCB\xE0\xE1"},
        {"Latin-1, as files without a code page were", {"--code-page", "28591"}, kEuro, ""},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        m_demo.LabModule->SetConfiguration(TVirtualModule::DefaultConfiguration());
        m_demo.LabModule->ClearReceivedReports();
        std::vector<std::string> args = {"set", "1", "--ssid", row.ssid};
        args.insert(args.end(), row.codePage.begin(), row.codePage.end());
        const TRun run = Run(args);
        if (row.stored.empty()) {
            EXPECT_EQ(run.Code, TExitCode::Usage);
            EXPECT_NE(run.Err.find("cannot be stored on a module with code page"),
                      std::string::npos)
                << run.Err;
            EXPECT_TRUE(m_demo.LabModule->ReceivedReports().empty());
        } else {
            EXPECT_EQ(run.Code, TExitCode::Success) << run.Err;
            EXPECT_EQ(m_demo.LabModule->Configuration().Ssid, row.stored);
        }
    }
}

TEST_F(CliCodePageTest, WhatTheModuleHoldsIsShownInTheCodePage) {
    TZorvanWifiConfiguration held = TVirtualModule::DefaultConfiguration();
    held.Ssid = "\x9A\x9D\x61stn\xFD";
    m_demo.LabModule->SetConfiguration(held);

    const TRun czech = Run({"show", "1", "--code-page", "1250"});
    EXPECT_NE(czech.Out.find("SSID:           " + kStastny + "\n"), std::string::npos) << czech.Out;
    // The same bytes in 1252: 9D is undefined there, a control character.
    const TRun western = Run({"show", "1"});
    EXPECT_NE(western.Out.find("SSID:           \xC5\xA1\\x9Dastn\xC3\xBD\n"), std::string::npos)
        << western.Out;

    const TRun json = Run({"show", "1", "--json", "--code-page", "1250"});
    TJson document;
    std::string error;
    ASSERT_TRUE(ParseJson(json.Out, document, error)) << error;
    const TJson& configuration = document.at("modules").at(0).at("configuration");
    EXPECT_EQ(configuration.at("ssid"), kStastny);
    EXPECT_EQ(configuration.at("codePage"), 1250);
}

// Every byte a module may hold, in every single-byte code page: a change of
// another field leaves it, and an export made in one code page and imported
// in another writes it back the same.
TEST_F(CliCodePageTest, EveryByteSurvivesASaveAndAnExportToAnotherMachine) {
    const std::vector<std::string> codePages = {"874",  "1250", "1251", "1252", "1253", "1254",
                                                "1255", "1256", "1257", "1258", "28591"};
    const std::string importedOn = "1252";
    for (const std::string& codePage : codePages) {
        // The module drops a leading byte 0x00..0x20, so each name starts with a letter.
        for (int first = 0; first < 0x100; first += 29) {
            std::string ssid = "x";
            for (int byte = first; byte < first + 29 && byte < 0x100; ++byte)
                ssid.push_back(static_cast<char>(byte));
            SCOPED_TRACE(codePage + ", bytes from " + std::to_string(first));
            TZorvanWifiConfiguration held = TVirtualModule::DefaultConfiguration();
            held.Ssid = ssid;
            m_demo.LabModule->SetConfiguration(held);

            ASSERT_EQ(Run({"set", "1", "--dhcp", "off", "--code-page", codePage}).Code,
                      TExitCode::Success);
            EXPECT_EQ(m_demo.LabModule->Configuration().Ssid, ssid);

            const TRun exported = Run({"export", "1", "--code-page", codePage});
            ASSERT_EQ(exported.Code, TExitCode::Success) << exported.Err;
            const std::string file = WriteFile("module.json", exported.Out);
            // --force: the file sets WPA2, and module 2 has no pass phrase.
            const TRun imported =
                Run({"import", "2", "--input", file, "--code-page", importedOn, "--force"});
            ASSERT_EQ(imported.Code, TExitCode::Success) << imported.Err;
            EXPECT_EQ(m_demo.WorkshopModule->Configuration().Ssid, ssid);
        }
    }
}

TEST_F(CliCodePageTest, AFileIsReadInTheCodePageItNames) {
    struct TRow {
        const char* name;
        std::string file;
        std::string stored;       // empty: refused
        std::string messagePart;  // for a refusal
    };
    const std::vector<TRow> rows = {
        {"written on a Czech machine", R"({"ssid": "Ko\u010dka", "codePage": 1250})", "Ko\xE8ka",
         ""},
        {"written before files named one: Latin-1", R"({"ssid": "Caf\u00e9"})", "Caf\xE9", ""},
        {"no code page and a letter beyond Latin-1", R"({"ssid": "Ko\u010dka"})", "",
         "SSID: \xC4\x8D cannot be stored on a module with code page 28591 (Latin-1); that code "
         "page has no byte for it (the input file's \"codePage\"; Latin-1 when it names none)"},
        {"a letter its code page lacks", R"({"ssid": "Ko\u010dka", "codePage": 1252})", "",
         "code page 1252 (Western European)"},
        {"a code page not known", R"({"ssid": "Lab", "codePage": 65001})", "",
         "input file: \"codePage\": code page 65001 is not one the modules' text can be kept in"},
        {"a code page as text", R"({"ssid": "Lab", "codePage": "1250"})", "",
         "input file: \"codePage\" must be a code page number"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        m_demo.LabModule->SetConfiguration(TVirtualModule::DefaultConfiguration());
        m_demo.LabModule->ClearReceivedReports();
        const TRun run =
            Run({"import", "1", "--input", WriteFile("in.json", row.file), "--code-page", "1251"});
        if (row.stored.empty()) {
            EXPECT_EQ(run.Code, TExitCode::Usage);
            EXPECT_NE(run.Err.find(row.messagePart), std::string::npos) << run.Err;
            EXPECT_TRUE(m_demo.LabModule->ReceivedReports().empty());
        } else {
            EXPECT_EQ(run.Code, TExitCode::Success) << run.Err;
            EXPECT_EQ(m_demo.LabModule->Configuration().Ssid, row.stored);
        }
    }
}

// A pass phrase's letters of 0x80..0x9F are letters in 1250, not control
// characters; its undefined bytes are still doubtful there.
TEST_F(CliCodePageTest, ControlCharactersAreJudgedInTheCodePage) {
    const std::string czech = "\xC5\xA1\xC5\xA5\x61stn\xC3\xBD-heslo";
    EXPECT_EQ(Run({"set", "1", "--password-stdin", "--code-page", "1250"}, czech + "\n").Code,
              TExitCode::Success);
    EXPECT_EQ(m_demo.LabModule->Configuration().Password, "\x9A\x9D\x61stn\xFD-heslo");
    const TRun doubtful =
        Run({"set", "1", "--password-stdin", "--code-page", "1250"}, "heslo\xC2\x81heslo\n");
    EXPECT_EQ(doubtful.Code, TExitCode::Usage);
    EXPECT_NE(doubtful.Err.find("control character (character 6)"), std::string::npos)
        << doubtful.Err;
}

}  // namespace
