/*
 * Picks the advice shown when a module's device node cannot be opened. There are two pairs of
 * texts, one for DeviceAccessHint and one for UserAccessHint, and whether the udev rule is on disk
 * chooses within the pair. The overloads without an argument look for the rule afresh on each call
 * and pass the answer to the overloads that take it. hid/posix/DeviceAccessHint.cpp defines the
 * same two functions without arguments, so a program can link only one of the two files.
 */
#include "hid/linux/UdevRules.h"

#include <filesystem>

#include "hid/DeviceAccess.h"

namespace {

// The rule runs its helper by name, which udev looks for in /usr/lib/udev only.
const char* const kInstallRuleHint =
    "install the udev rule 70-zorvan-wifi.rules and its helper zorvan-wifi-hid-id (the "
    "zorvan-wifi package puts the helper in /usr/lib/udev and the rule in "
    "/usr/lib/udev/rules.d; from a source tree: sudo cp build/hid/zorvan-wifi-hid-id "
    "/usr/lib/udev/ && sudo cp packaging/70-zorvan-wifi.rules /etc/udev/rules.d/), run "
    "'sudo udevadm control --reload-rules && sudo udevadm trigger', and plug the module in "
    "again";

// ZORVAN_CLI_DOC_DIR must be a string literal macro: it is joined to its neighbours as adjacent
// literals, here and in kAskForGroupHint.
const char* const kGroupRuleHint =
    "the udev rule 70-zorvan-wifi.rules is installed but gives the modules only to the user "
    "at the seat; over ssh, install the group rule " ZORVAN_CLI_DOC_DIR
    "/examples/71-zorvan-wifi-group.rules as its comments say; at the seat, plug the module in "
    "again";

// Names the package instead of commands to copy files, unlike kInstallRuleHint.
const char* const kInstallPackageHint =
    "install the zorvan-wifi package, or ask your administrator to: its udev rule lets the "
    "user at the computer open the modules; then plug the module in again";

const char* const kAskForGroupHint =
    "use this program at the computer itself rather than over a remote login, or ask your "
    "administrator to let your user open the modules (the example " ZORVAN_CLI_DOC_DIR
    "/examples/71-zorvan-wifi-group.rules says how); then plug the module in again";

}  // namespace

// udev's folders: the administrator's, run time, locally built, packaged (and
// the packaged one before /usr was merged).
const std::vector<std::string> kUdevRuleFiles = {
    "/etc/udev/rules.d/70-zorvan-wifi.rules",
    "/run/udev/rules.d/70-zorvan-wifi.rules",
    "/usr/local/lib/udev/rules.d/70-zorvan-wifi.rules",
    "/usr/lib/udev/rules.d/70-zorvan-wifi.rules",
    "/lib/udev/rules.d/70-zorvan-wifi.rules",
};

bool UdevRuleInstalled(const std::vector<std::string>& ruleFiles) {
    // Taking an error_code makes a missing file or an unreadable folder count as not installed
    // instead of raising. The value itself is not looked at, since the next folder may still hold
    // the rule; an empty list gives false.
    std::error_code error;
    for (const std::string& file : ruleFiles)
        if (std::filesystem::is_regular_file(file, error))
            return true;
    return false;
}

std::string DeviceAccessHint(bool ruleInstalled) {
    return ruleInstalled ? kGroupRuleHint : kInstallRuleHint;
}

std::string DeviceAccessHint() {
    return DeviceAccessHint(UdevRuleInstalled(kUdevRuleFiles));
}

// With the rule present, installing it again would change nothing, so the advice turns to sitting
// at the computer or asking for group access.
std::string UserAccessHint(bool ruleInstalled) {
    return ruleInstalled ? kAskForGroupHint : kInstallPackageHint;
}

std::string UserAccessHint() {
    return UserAccessHint(UdevRuleInstalled(kUdevRuleFiles));
}
