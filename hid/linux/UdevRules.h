#pragma once

#include <string>
#include <vector>

// The udev rule 70-zorvan-wifi.rules in each folder udev reads rules from.
extern const std::vector<std::string> kUdevRuleFiles;

// Whether any of ruleFiles exists.
bool UdevRuleInstalled(const std::vector<std::string>& ruleFiles);

// The hint for a machine without the rule: install it. With the rule, which
// gives the modules only to the user at the seat: the group rule, for users
// over ssh.
std::string DeviceAccessHint(bool ruleInstalled);

// DeviceAccessHint's words for a user of the installed window program.
std::string UserAccessHint(bool ruleInstalled);
