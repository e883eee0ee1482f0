#pragma once

#include <string>

#include "cli/DeviceInventory.h"

// Why the device at path could not be opened for reading and writing, asked
// of the system directly, since the HID layer reports only that an open
// failed: PermissionDenied (POSIX: no read and write rights on the node, as
// without the udev rule; Windows: access denied), InUse (Windows: a sharing
// violation, another program holds it) or OpenFailed.
TDeviceAccess ProbeAccess(const std::string& path);

// How to give the logged-in user access to the modules, for messages.
extern const char* const kAccessHint;

// The line of --help that explains exit status 4, continuation lines
// indented to match.
extern const char* const kPermissionExitHelp;
