#pragma once

#include <string>

// True when the device node at path exists but this user may not both read
// and write it: what makes hidapi's open fail on a node without the udev
// rule. hidapi reports only that the open failed, so the node is asked
// directly.
bool IsPermissionDenied(const std::string& path);

// How to give the logged-in user access to the modules, for messages.
extern const char* const kUdevRuleHint;
