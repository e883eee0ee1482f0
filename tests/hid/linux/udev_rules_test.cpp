#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hid/linux/UdevRules.h"
#include "tests/support/ScratchFolder.h"

namespace {

// Whether the udev rule counts as installed: a rule file in any of the folders
// looked at, and nothing else.
TEST(UdevRulesTest, TheRuleCountsAsInstalledWhenAnyFolderHoldsIt) {
    const std::filesystem::path folder = MakeScratchFolder("zorvan-udev-rules-");
    const std::string missing = Utf8Path(folder / "etc" / "70-zorvan-wifi.rules");
    const std::string present = Utf8Path(folder / "70-zorvan-wifi.rules");
    const std::string directory = Utf8Path(folder / "rules.d");
    std::ofstream(present) << "SUBSYSTEM==\"hidraw\"\n";
    std::filesystem::create_directory(directory);

    struct TRow {
        const char* name;
        std::vector<std::string> files;
        bool installed;
    };
    const std::vector<TRow> rows = {
        {"no folders", {}, false},
        {"not there", {missing}, false},
        {"a folder of that name is no rule", {directory}, false},
        {"there", {present}, true},
        {"the last folder holds it", {missing, directory, present}, true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(UdevRuleInstalled(row.files), row.installed);
    }
    std::filesystem::remove_all(folder);
}

// Without the rule the hint says to install it and where the package puts it;
// with it, the seat rule cannot be what is missing, so it names the group rule.
TEST(UdevRulesTest, TheHintFollowsWhetherTheRuleIsInstalled) {
    const std::string without = DeviceAccessHint(false);
    EXPECT_NE(without.find("install the udev rule 70-zorvan-wifi.rules"), std::string::npos);
    EXPECT_NE(without.find(" /usr/lib/udev/rules.d;"), std::string::npos);
    EXPECT_EQ(without.find("71-zorvan-wifi-group.rules"), std::string::npos);

    const std::string with = DeviceAccessHint(true);
    EXPECT_EQ(with.find("install the udev rule"), std::string::npos);
    EXPECT_NE(with.find("/examples/71-zorvan-wifi-group.rules"), std::string::npos);
    EXPECT_NE(with.find("ssh"), std::string::npos);
}

// The window's user has the installed program only: the hint names the
// package and the administrator, never a command of a source tree.
TEST(UdevRulesTest, TheUsersHintNamesNoSourceTree) {
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "rule installed" : "no rule");
        const std::string hint = UserAccessHint(installed);
        for (const char* tree : {"sudo", "packaging/", "build/", "udevadm"})
            EXPECT_EQ(hint.find(tree), std::string::npos) << tree;
        EXPECT_NE(hint.find("administrator"), std::string::npos);
        EXPECT_NE(hint.find("plug the module in again"), std::string::npos);
    }
    EXPECT_NE(UserAccessHint(false).find("zorvan-wifi package"), std::string::npos);
    EXPECT_NE(UserAccessHint(true).find("/examples/71-zorvan-wifi-group.rules"), std::string::npos);
}

}  // namespace
