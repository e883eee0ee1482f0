/*
 * Runs JudgeValues on configurations and compares the findings with expected ones, in order.
 * Besides the values, a judgement depends on the fields a change sets, on the scope and on the
 * code page of the texts. Most cases come from the shared table ValueRuleCases, which is run once
 * with the full scope and once split into the two partial scopes. The remaining tests start from
 * ValueRuleModule and alter single fields to check exact wording.
 */
#include "device/ValueRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/ValueRuleCases.h"

namespace {

using F = TConfigurationField;

// Fixes the code page to the one the shared cases are written in; a test that needs another has to
// call JudgeValues itself.
std::vector<TValueFinding> Judge(const TZorvanWifiConfiguration& values,
                                 const std::vector<TConfigurationField>& sets,
                                 TRuleScope scope = TRuleScope::Every) {
    return JudgeValues(values, sets, scope, SameCodePage(ValueRuleCodePage()));
}

void ExpectFindings(const std::vector<TValueFinding>& found,
                    const std::vector<TExpectedFinding>& expected) {
    // Fatal, because the loop below indexes both lists by the same i.
    ASSERT_EQ(found.size(), expected.size());
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].Field, expected[i].Field) << found[i].Reason;
        EXPECT_EQ(found[i].Class, expected[i].Class) << found[i].Reason;
        EXPECT_NE(found[i].Reason.find(expected[i].ReasonPart), std::string::npos)
            << found[i].Reason;
        // No reason may quote kValueRuleSecret, whichever rule produced the finding.
        EXPECT_EQ(found[i].Reason.find(kValueRuleSecret), std::string::npos) << found[i].Reason;
    }
}

TEST(ValueRulesTest, EveryCaseAsTheTableHasIt) {
    for (const TValueRuleCase& row : ValueRuleCases()) {
        SCOPED_TRACE(row.Name);
        ExpectFindings(Judge(ValueRuleResult(row), ValueRuleFields(row)), row.Findings);
    }
}

// The tool judges a change before it contacts a module and again once the
// module's own values are known: between the two, every finding once.
TEST(ValueRulesTest, BeforeAndAfterTheLoadMakeTheWhole) {
    for (const TValueRuleCase& row : ValueRuleCases()) {
        SCOPED_TRACE(row.Name);
        const TZorvanWifiConfiguration values = ValueRuleResult(row);
        // The two partial results are joined in this order and compared by position, so each table
        // row must list the findings of SetFieldsOnly ahead of those of HeldFieldsToo.
        std::vector<TValueFinding> split =
            Judge(values, ValueRuleFields(row), TRuleScope::SetFieldsOnly);
        for (TValueFinding& finding :
             Judge(values, ValueRuleFields(row), TRuleScope::HeldFieldsToo))
            split.push_back(std::move(finding));
        ExpectFindings(split, row.Findings);
    }
}

// A pass phrase and a security mode are judged together, whichever of the
// two a change sets; a change of neither says nothing of them.
TEST(ValueRulesTest, PassPhraseAndModeAreJudgedWhenEitherIsSet) {
    struct TRow {
        const char* name;
        std::vector<TConfigurationField> sets;
        TRuleScope scope;
        bool doubtful;
    };
    // With only the pass phrase set, the mode is not known before the load, so the finding has to
    // wait for HeldFieldsToo. With both set it comes before the load and must not be repeated
    // after it.
    const std::vector<TRow> rows = {
        {"both set, before the load", {F::Password, F::Security}, TRuleScope::SetFieldsOnly, true},
        {"both set, after it", {F::Password, F::Security}, TRuleScope::HeldFieldsToo, false},
        {"pass phrase set, before the load", {F::Password}, TRuleScope::SetFieldsOnly, false},
        {"pass phrase set, after it", {F::Password}, TRuleScope::HeldFieldsToo, true},
        {"mode set, after the load", {F::Security}, TRuleScope::HeldFieldsToo, true},
        {"mode set, the whole record", {F::Security}, TRuleScope::Every, true},
        {"neither set", {F::Dhcp}, TRuleScope::Every, false},
    };
    TZorvanWifiConfiguration values = ValueRuleModule();
    // Three characters are too few for the mode the module record holds. All rows judge these same
    // values, so only sets and scope make the difference.
    values.Password = "abc";
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<TValueFinding> found = Judge(values, row.sets, row.scope);
        ASSERT_EQ(found.size(), row.doubtful ? 1u : 0u);
        if (row.doubtful) {
            EXPECT_EQ(found[0].Reason,
                      "WPA2 (AES) needs a pass phrase of 8 to 30 characters, "
                      "3 given");
        }
    }
}

// Spaces and control characters are judged as characters of the code page.
TEST(ValueRulesTest, InvisibleCharactersInAName) {
    struct TRow {
        const char* name;
        std::string bytes;
        unsigned codePage;
        std::optional<std::string> reason;
    };
    // A no-break space, A0 in 1252, counts as a space. One space is worded "a space", several are
    // given as a number, and a name of nothing but spaces gets one finding instead of one for each
    // end. Character positions count from 1. The letter a after \x9A is written \x61 because a
    // plain a would be read as another digit of the escape.
    const std::vector<TRow> rows = {
        {"a trailing no-break space", "Lab\xA0", 1252,
         "the SSID ends with a space; a typing or copying mistake?"},
        {"spaces at both ends", "\xA0Lab  ", 1252,
         "the SSID begins with a space and ends with 2 spaces; a typing or copying mistake?"},
        {"nothing but no-break spaces", "\xA0\xA0", 1252,
         "the SSID is nothing but 2 spaces; a typing or copying mistake?"},
        {"0x9A, a letter in 1250", "\x9A\x61la", 1250, std::nullopt},
        {"0x9A, a control character in Latin-1", "L\x9A", kLatin1CodePage,
         "the SSID holds a control character (character 2); a typing or copying mistake?"},
        {"a space inside", "Lab North", 1252, std::nullopt},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        TZorvanWifiConfiguration values = ValueRuleModule();
        values.Ssid = row.bytes;
        // The same byte 9A passes in 1250 and is reported in Latin-1, so each row brings its own
        // code page instead of going through Judge.
        const std::vector<TValueFinding> found = JudgeValues(
            values, {F::Ssid}, TRuleScope::Every, SameCodePage(*SingleByteCodePage(row.codePage)));
        ASSERT_EQ(found.size(), row.reason ? 1u : 0u);
        if (row.reason) {
            EXPECT_EQ(found[0].Class, TFindingClass::Doubtful);
            EXPECT_EQ(found[0].Reason, *row.reason);
        }
    }
}

}  // namespace
