/*
 * Follows settings from text to a module's record and back. Command-line words and JSON files both
 * end up as a TSettingsText, an optional text for each field; ValidateSettings turns that into a
 * TSettingsChange, with values in the module's code page and a mark on each field given, and
 * ApplySettings copies the marked fields into a record. Refusals come as an ECliError or, for
 * values that could be read, as a reason from JudgeValues and WhyNotWritten. The escaping of
 * printed text, the names of security modes, the pass-phrase rules and the net-mask check are
 * tested on their own.
 */
#include "cli/SettingsChange.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliError.h"
#include "cli/CliJson.h"
#include "cli/ConfigurationFile.h"
#include "cli/JsonDocument.h"
#include "cli/SecurityMode.h"
#include "cli/TextEncoding.h"
#include "tests/support/ExitCodePrint.h"
#include "text/Conversions.h"

using namespace std::string_literals;

namespace {

const TCodePage& Western() {
    return *SingleByteCodePage(1252);
}

TEST(TextEncodingTest, EscapeControlsKeepsTheTerminalSafe) {
    EXPECT_EQ(EscapeControls("plain Caf\xC3\xA9"), "plain Caf\xC3\xA9");
    EXPECT_EQ(EscapeControls("\x1B[31mred"), "\\x1B[31mred");
    // A backslash is doubled so that text which really holds the characters \x1B cannot be
    // mistaken for an escaped control byte.
    EXPECT_EQ(EscapeControls("a\\b"), "a\\\\b");
    EXPECT_EQ(EscapeControls("\x7F"), "\\x7F");
    // The literal is split because a hex escape takes in every hex digit after it, and the 2 of 2J
    // would join \x9B. The bytes C2 9B are one character, U+009B, and are shown by its number, not
    // as two bytes.
    EXPECT_EQ(EscapeControls("\xC2\x9B"
                             "2J"),
              "\\x9B2J");  // C1 control sequence introducer
    // FF cannot occur in UTF-8, so it is shown by its byte value.
    EXPECT_EQ(EscapeControls("\xFF"), "\\xFF");
    EXPECT_EQ(WideToUtf8(L"HELMARK \u00E9"), "HELMARK \xC3\xA9");
}

TEST(TextEncodingTest, PathsKeepTheirBackslashesAndLoseOnlyControls) {
    const std::string windowsPath =
        R"(\\?\hid#vid_1234&pid_00ab#7&1a2b3c4d&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})";
    EXPECT_EQ(EscapePath(windowsPath), windowsPath);
    // Of the two backslashes before x1B in the result, one is the path's own and the other begins
    // the escape. Paths give up the doubling, and with it a reading that is always unambiguous, to
    // stay as the user knows them.
    EXPECT_EQ(EscapePath("C:\\Lab\\\x1B[2J.json"), "C:\\Lab\\\\x1B[2J.json");
    EXPECT_EQ(EscapePath("\xFF"), "\\xFF");
}

TEST(SecurityModeTest, ReadsCodesAndItemTexts) {
    struct TRow {
        const char* text;
        bool ok;
        uint8_t code;
    };
    // Case, spaces, brackets and hyphens do not count, so "WEP  (Shared)" is read like
    // "wepshared". A code must be its one digit: "05" is refused though its value would be 5. "()"
    // has nothing left once the brackets are dropped and must not match a mode.
    const std::vector<TRow> rows = {
        {"0", true, 0},
        {"7", true, 7},
        {"Open", true, 0},
        {"wepopen", true, 1},
        {"WEP  (Shared)", true, 2},
        {"wpa tkip", true, 3},
        {"WPA (AES)", true, 4},
        {"wpa2aes", true, 5},
        {"WPA2-TKIP", true, 6},
        {"wpa2 (mixed)", true, 7},
        {"8", false, 0},
        {"-1", false, 0},
        {"05", false, 0},
        {"wpa3", false, 0},
        {"", false, 0},
        {"()", false, 0},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.text);
        // No mode has the code 0xEE, so a refused text that still wrote to code would show below.
        uint8_t code = 0xEE;
        EXPECT_EQ(ParseSecurityMode(row.text, code), row.ok);
        EXPECT_EQ(code, row.ok ? row.code : 0xEE);
    }
    EXPECT_EQ(SecurityModeText(5), "WPA2 (AES)");
    EXPECT_EQ(SecurityModeText(8), "");
}

TEST(SettingsValidationTest, AcceptsWhatTheModuleCanStore) {
    TSettingsText text;
    text[TConfigurationField::Ssid] =
        "Caf\xC3\xA9-" + std::string(25, 'x');  // 30 bytes in 1252, 31 in UTF-8
    // An empty pass phrase is still a given one. The entry's presence counts and not its length,
    // so Has must be true for it.
    text[TConfigurationField::Password] = "";
    text[TConfigurationField::Security] = "wpa2mixed";
    text[TConfigurationField::Dhcp] = "ON";
    text[TConfigurationField::Ip] =
        "192.168.001.$0A";  // the window's parser: leading zeros and hex octets
    text[TConfigurationField::Mask] = "255.255.255.0";
    const TSettingsChange change = ValidateSettings(text, Western());
    for (const TFieldDescription& field : kConfigurationFields)
        EXPECT_TRUE(change.Has(field.Field)) << field.Key;
    EXPECT_EQ(change.Values.Ssid, "Caf\xE9-" + std::string(25, 'x'));
    EXPECT_EQ(change.Values.Password, "");
    EXPECT_EQ(change.Values.Security, 7);
    EXPECT_EQ(change.Values.Dhcp, true);
    EXPECT_EQ(change.Values.Ip, (TIpOctets{192, 168, 1, 10}));
    EXPECT_EQ(change.Values.Mask, (TIpOctets{255, 255, 255, 0}));

    // With no entry there is no mark, and so nothing for ApplySettings to copy.
    const TSettingsChange nothing = ValidateSettings({}, Western());
    for (const TFieldDescription& field : kConfigurationFields)
        EXPECT_FALSE(nothing.Has(field.Field)) << field.Key;
}

TEST(SettingsValidationTest, RejectsWhatTheModuleWouldChangeOrCannotStore) {
    struct TRow {
        const char* name;
        TSettingsText text;
        const char* messagePart;
    };
    const auto ssid = [](std::string value) {
        TSettingsText t;
        t[TConfigurationField::Ssid] = std::move(value);
        return t;
    };
    TSettingsText longPassword;
    longPassword[TConfigurationField::Password] = std::string(31, 'p');
    TSettingsText badSecurity;
    badSecurity[TConfigurationField::Security] = "wpa3";
    TSettingsText badDhcp;
    badDhcp[TConfigurationField::Dhcp] = "yes";
    TSettingsText shortIp;
    shortIp[TConfigurationField::Ip] = "192.168.1";
    TSettingsText bigOctet;
    bigOctet[TConfigurationField::Mask] = "255.255.256.0";
    const std::vector<TRow> rows = {
        {"31 bytes", ssid(std::string(31, 's')), "SSID: at most 30 characters, 31 given"},
        {"30 characters but 31 bytes in 1252", ssid("\xC3\xA9" + std::string(30, 'x')),
         "at most 30"},
        {"a character the code page has no byte for", ssid("Ko\xC4\x8Dka"),
         "SSID: \xC4\x8D cannot be stored on a module with code page 1252 (Western European); "
         "that code page has no byte for it"},
        {"several, each named once", ssid("\xC4\x8D\xC5\x99\xC4\x8D\xE2\x98\x95"),
         "SSID: \xC4\x8D, \xC5\x99 and \xE2\x98\x95 cannot be stored on a module with code page "
         "1252 (Western European); that code page has no bytes for them"},
        {"an invisible one by its number", ssid("a\xE2\x80\xAE"), "SSID: U+202E cannot be stored"},
        {"malformed UTF-8", ssid("\xFF"), "SSID: the byte \\xFF is not UTF-8"},
        {"leading space the module drops", ssid(" Lab"), "may not begin with a space"},
        {"leading control character", ssid("\tLab"), "may not begin with a space"},
        {"long pass phrase", longPassword, "pass phrase: at most 30"},
        {"unknown security", badSecurity, "unknown security mode 'wpa3'"},
        {"DHCP other than on or off", badDhcp, "DHCP must be on or off"},
        {"three-part address", shortIp, "invalid IP address '192.168.1'"},
        {"octet above 255", bigOctet, "invalid net mask"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A row may be refused on either path: ValidateSettings throws, or it returns a change for
        // which WhyNotWritten must then give a reason. The message part is looked for on both, so
        // a rule may move from one to the other without a change here.
        try {
            // Read, then judged as the tool does before contacting a module; --force
            // does not help.
            const TSettingsChange change = ValidateSettings(row.text, Western());
            const std::optional<std::string> why =
                WhyNotWritten(JudgeValues(change.Values, change.GivenFields(),
                                          TRuleScope::SetFieldsOnly, change.CodePages),
                              true);
            // ASSERT leaves the whole test, so the rows after an accepted one are not tried; it
            // also guards the use of *why below.
            ASSERT_TRUE(why.has_value()) << "accepted";
            EXPECT_NE(why->find(row.messagePart), std::string::npos) << *why;
        } catch (const ECliError& error) {
            EXPECT_EQ(error.Code(), TExitCode::Usage);
            EXPECT_NE(std::string(error.what()).find(row.messagePart), std::string::npos)
                << error.what();
        }
    }
}

TEST(SettingsValidationTest, RefusedPassPhraseShowsNoneOfItsCharacters) {
    TSettingsText text;
    text[TConfigurationField::Password] = "Pass\xC4\x8Dword";
    try {
        ValidateSettings(text, Western());
        ADD_FAILURE() << "accepted";
    } catch (const ECliError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("pass phrase: a character of it cannot be stored on a module "
                               "with code page 1252 (Western European)"),
                  std::string::npos)
            << message;
        for (const char* part : {"\xC4\x8D", "010D", "Pass", "word"})
            EXPECT_EQ(message.find(part), std::string::npos) << part;
    }
}

TEST(SettingsValidationTest, ApplyChangesOnlyGivenFieldsAndComparisonNamesTheOthers) {
    TZorvanWifiConfiguration configuration;
    configuration.Ssid = "Old";
    configuration.Password = "secret";
    configuration.Security = 5;
    configuration.Ip = {10, 0, 0, 1};
    configuration.Mac = {1, 2, 3, 4, 5, 6};
    // A value counts only once Give has marked its field. The change's Password is empty and
    // unmarked here, so "secret" must outlive ApplySettings.
    TSettingsChange change;
    change.Values.Ssid = "New";
    change.Give(TConfigurationField::Ssid);
    change.Values.Dhcp = true;
    change.Give(TConfigurationField::Dhcp);
    TZorvanWifiConfiguration changed = configuration;
    ApplySettings(change, changed);
    EXPECT_EQ(changed.Ssid, "New");
    EXPECT_TRUE(changed.Dhcp);
    EXPECT_EQ(changed.Password, "secret");
    EXPECT_EQ(changed.Ip, configuration.Ip);

    EXPECT_EQ(FieldKeys(DifferingFields(changed, changed)), std::vector<std::string>{});
    // The MAC address is not a settable field, so records that differ in it alone count as equal.
    TZorvanWifiConfiguration otherMac = changed;
    otherMac.Mac = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(FieldKeys(DifferingFields(changed, otherMac)), std::vector<std::string>{});
    EXPECT_EQ(FieldKeys(DifferingFields(changed, configuration)),
              (std::vector<std::string>{"ssid", "dhcp"}));
    // SSID, pass phrase and IP differ because this record leaves them blank. DHCP and mask need
    // values of their own, as configuration keeps their defaults too. The keys are expected in the
    // order of the field table.
    TZorvanWifiConfiguration allDiffer;
    allDiffer.Security = 1;
    allDiffer.Dhcp = true;
    allDiffer.Mask = {1, 1, 1, 1};
    EXPECT_EQ(FieldKeys(DifferingFields(configuration, allDiffer)),
              (std::vector<std::string>{"ssid", "password", "security", "dhcp", "ip", "mask"}));
}

TEST(SettingsValidationTest, PassPhraseMustSuitTheMode) {
    struct TRow {
        const char* name;
        uint8_t security;
        std::string password;
        bool suits;
    };
    // WPA takes 8 characters up to the module's 30, so 7 and 31 both fail. WEP takes 5 or 13
    // characters, or 10 or 26 hex digits: "abcdefghij" has the length for hex but g to j are no
    // digits. An open network accepts anything, and an unknown mode such as 9 has no rule to
    // break.
    const std::vector<TRow> rows = {
        {"open, none", 0, "", true},
        {"open, anything", 0, "x", true},
        {"WPA2, 8", 5, "12345678", true},
        {"WPA2, 7", 5, "1234567", false},
        {"WPA2, 31: more than the module holds", 5, std::string(31, 'p'), false},
        {"WPA2, none", 7, "", false},
        {"WPA, 30", 3, std::string(30, 'p'), true},
        {"WPA, 64", 4, std::string(64, 'p'), false},
        {"WEP, 5 characters", 1, "abcde", true},
        {"WEP, 13 characters", 2, "abcdefghijklm", true},
        {"WEP, 10 hex digits", 1, "0123456789", true},
        {"WEP, 10 characters not hex", 1, "abcdefghij", false},
        {"WEP, 26 hex digits", 2, std::string(26, 'F'), true},
        {"WEP, none", 1, "", false},
        {"no such mode", 9, "", true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        // PassphraseProblem returns a reason when the phrase does not suit, hence the negation.
        EXPECT_EQ(!PassphraseProblem(row.security, row.password).has_value(), row.suits);
    }
}

TEST(SettingsValidationTest, ContiguousMasks) {
    struct TRow {
        TIpOctets mask;
        bool contiguous;
    };
    const std::vector<TRow> rows = {
        {{255, 255, 255, 0}, true},  {{0, 0, 0, 0}, true},        {{255, 255, 255, 255}, true},
        {{255, 128, 0, 0}, true},    {{255, 0, 255, 0}, false},   {{0, 0, 0, 255}, false},
        {{255, 255, 254, 1}, false}, {{127, 255, 255, 0}, false},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(IpToText(row.mask));
        EXPECT_EQ(IsContiguousMask(row.mask), row.contiguous);
    }
}

// A parse error fails the test but does not stop this function. An ECliError from SettingsFromJson
// goes on to the caller, which the rejection test relies on.
TSettingsText FromJson(const std::string& text) {
    TJson document;
    std::string error;
    EXPECT_TRUE(ParseJson(text, document, error)) << error;
    return SettingsFromJson(document);
}

TEST(ConfigurationFileTest, ReadsTheExportShape) {
    // passwordSet, securityName and mac are not settings, yet they must be let through, or the
    // tool could not read its own export.
    const TSettingsText text = FromJson(R"json({
        "ssid": "Caf\u00e9", "passwordSet": true, "security": 5, "securityName": "WPA2 (AES)",
        "dhcp": false, "ip": "192.168.1.50", "mask": "255.255.255.0", "mac": "02-48-4D-00-00-01"})json");
    using F = TConfigurationField;
    EXPECT_EQ(text[F::Ssid], "Caf\xC3\xA9");
    // passwordSet only tells that a pass phrase exists. It gives no entry, so reading such a file
    // does not blank the module's pass phrase.
    EXPECT_FALSE(text[F::Password]);
    // Numbers and booleans become the words a user would type, 5 as "5" and false as "off", so
    // that ValidateSettings judges files and typed values alike.
    EXPECT_EQ(text[F::Security], "5");
    EXPECT_EQ(text[F::Dhcp], "off");
    EXPECT_EQ(text[F::Ip], "192.168.1.50");
    EXPECT_EQ(text[F::Mask], "255.255.255.0");

    const TSettingsText partial = FromJson(R"({"security": "wpa2aes", "password": "p"})");
    EXPECT_EQ(partial[F::Security], "wpa2aes");
    EXPECT_EQ(partial[F::Password], "p");
    EXPECT_FALSE(partial[F::Ssid] || partial[F::Dhcp] || partial[F::Ip] || partial[F::Mask]);
}

// Every field as the tool writes it (with the pass phrase) is read back as
// the same value: a row whose JSON form and reading disagree shows here.
TEST(ConfigurationFileTest, EveryFieldSurvivesItsJsonForm) {
    const TZorvanWifiConfiguration record{.Ssid = "Caf\xE9",
                                          .Password = "pass phrase",
                                          .Security = 6,
                                          .Dhcp = true,
                                          .Ip = {192, 168, 7, 9},
                                          .Mask = {255, 255, 0, 0},
                                          .Mac = {}};
    const TSettingsChange change =
        ValidateSettings(SettingsFromJson(ConfigurationJson(record, true, Western())), Western());
    for (const TFieldDescription& field : kConfigurationFields)
        EXPECT_TRUE(change.Has(field.Field)) << field.Key;
    TZorvanWifiConfiguration read;
    ApplySettings(change, read);
    EXPECT_EQ(read, record);
}

TEST(ConfigurationFileTest, RejectsMembersOfWrongKindOrName) {
    struct TRow {
        const char* json;
        const char* messagePart;
    };
    // An unknown member is refused rather than skipped, so a typing error cannot pass as a setting
    // left out. 1e9 is a whole number but no mode's code, and 2.5 is not whole. In the last row
    // the JSON escape becomes a real ESC character, which the message must escape again.
    const std::vector<TRow> rows = {
        {R"(["ssid"])", "a JSON object is expected"},
        {R"({"sssid": "typo"})", "unknown member \"sssid\""},
        {R"({"ssid": 5})", "\"ssid\" must be a string"},
        {R"({"dhcp": "on"})", "\"dhcp\" must be true or false"},
        {R"({"security": 2.5})", "\"security\" must be a code"},
        {R"({"security": 1e9})", "\"security\" must be a code"},
        {R"({"ip": null})", "\"ip\" must be a string"},
        {R"({"formatVersion": 2})", "\"formatVersion\" 1 expected"},
        {"{\"s\\u001b[31m\": 1}", "unknown member \"s\\x1B[31m\""},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.json);
        try {
            FromJson(row.json);
            ADD_FAILURE() << "accepted";
        } catch (const ECliError& error) {
            EXPECT_EQ(error.Code(), TExitCode::Usage);
            EXPECT_NE(std::string(error.what()).find(row.messagePart), std::string::npos)
                << error.what();
        }
    }
}

}  // namespace
