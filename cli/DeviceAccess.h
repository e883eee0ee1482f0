#pragma once

#include <string>
#include <vector>

#include "cli/DeviceInventory.h"

// Why the device at path could not be opened for reading and writing, asked
// of the system directly, since the HID layer reports only that an open
// failed: PermissionDenied (POSIX: no read and write rights on the node, as
// without the udev rule; Windows: access denied), InUse (Windows: a sharing
// violation, another program holds it) or OpenFailed.
TDeviceAccess ProbeAccess(const std::string& path);

// How to give the logged-in user access to the modules, for messages. On
// POSIX it depends on whether the udev rule is installed already.
std::string AccessHint();

// The line of --help that explains exit status 4, continuation lines
// indented to match.
extern const char* const kPermissionExitHelp;

#ifndef _WIN32
// The udev rule 70-zorvan-wifi.rules in each folder udev reads rules from.
extern const std::vector<std::string> kUdevRuleFiles;

// Whether any of ruleFiles exists.
bool UdevRuleInstalled(const std::vector<std::string>& ruleFiles);

// The hint for a machine without the rule: install it. With the rule, which
// gives the modules only to the user at the seat: the group rule, for users
// over ssh.
std::string AccessHint(bool ruleInstalled);
#endif
