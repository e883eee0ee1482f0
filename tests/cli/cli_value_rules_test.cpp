// The tool against the table of value rule cases: a refused value exits 2
// with its reason, a doubtful one the same unless --force, a warning is told
// on standard error and written; nothing refused reaches the module.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliDemoFixture.h"
#include "tests/support/ValueRuleCases.h"
#include "text/Conversions.h"

namespace {

// Runs the set verb on module 1 for each row of the shared rule table, without and then with
// --force, and checks the exit code, the reports that reached the virtual module, its
// configuration and standard error against the row. ValueRuleModule gives the starting
// configuration and ValueRuleResult the one expected after a write. The module object outlives a
// run, so its configuration and its list of received reports are reset before the next one.
class CliValueRulesTest : public TCliDemoFixture {};

TEST_F(CliValueRulesTest, EveryCaseAsTheTableHasIt) {
    for (const TValueRuleCase& row : ValueRuleCases()) {
        const std::optional<TFindingClass> weightiest = WeightiestClass(row);
        for (const bool force : {false, true}) {
            SCOPED_TRACE(std::string(row.Name) + (force ? ", --force" : ""));
            TVirtualModule& module = *m_demo.LabModule;
            // Undoes what the pass before may have written; without it the --force pass could find
            // the row's values already in place.
            module.SetConfiguration(ValueRuleModule());
            std::vector<std::string> args = {"set", "1", "--code-page", "1252"};
            if (row.Ssid)
                args.insert(args.end(), {"--ssid", *row.Ssid});
            if (row.Security)
                args.insert(args.end(), {"--security", std::to_string(*row.Security)});
            if (row.Mask)
                args.insert(args.end(), {"--mask", IpToText(*row.Mask)});
            if (row.Password)
                args.push_back("--password-stdin");
            if (force)
                args.push_back("--force");
            module.ClearReceivedReports();
            const TRun run = Run(args, row.Password.value_or("") + "\n");

            const bool refused = weightiest == TFindingClass::Refused ||
                                 (weightiest == TFindingClass::Doubtful && !force);
            if (refused) {
                EXPECT_EQ(run.Code, TExitCode::Usage);
                EXPECT_TRUE(module.ReceivedReports().empty());
                EXPECT_TRUE(module.Configuration() == ValueRuleModule());
            } else {
                EXPECT_EQ(run.Code, TExitCode::Success) << run.Err;
                EXPECT_TRUE(module.Configuration() == ValueRuleResult(row));
            }
            for (const TExpectedFinding& finding : row.Findings) {
                // Refused and warning reasons are looked for in both passes; --force silences a
                // doubtful one, so its text must then be absent.
                const bool told = finding.Class != TFindingClass::Doubtful || !force;
                EXPECT_EQ(run.Err.find(finding.ReasonPart) != std::string::npos, told) << run.Err;
            }
            if (weightiest == TFindingClass::Doubtful && !force) {
                EXPECT_NE(run.Err.find("(or give --force)"), std::string::npos) << run.Err;
            }
            if (weightiest == TFindingClass::Warning) {
                EXPECT_NE(run.Err.find("zorvan-wifi: warning: "), std::string::npos) << run.Err;
            }
            // A row led by a doubtful finding cannot also list a warning: under --force the loop
            // above would want its text, and this check wants none.
            if (!weightiest || (weightiest == TFindingClass::Doubtful && force)) {
                EXPECT_EQ(run.Err, "");
            }
            EXPECT_EQ(run.Err.find(kValueRuleSecret), std::string::npos) << run.Err;
        }
    }
}

}  // namespace
