#pragma once

#include <functional>
#include <string>

// Why a HID device could or could not be opened, asked of the system
// directly, since the HID layer reports only that an open failed.
enum class TDeviceAccess {
    Open,              // opened; the program can talk to it
    PermissionDenied,  // the device node exists but the user may not open it
    // Windows keeps the device for itself (keyboards, mice) and lets others
    // only ask for its strings, which show it is not a module.
    SystemHeld,
    InUse,       // another program holds it open for itself (Windows)
    OpenFailed,  // any other reason
};

// Why opening the device at path for reading and writing failed:
// PermissionDenied, InUse or OpenFailed. Asked only after an open failed.
using TAccessProbe = std::function<TDeviceAccess(const std::string& path)>;

// The system's answer: PermissionDenied (POSIX: no read and write rights on
// the node, as without the udev rule; Windows: access denied), InUse
// (Windows: a sharing violation, another program holds it) or OpenFailed
// (also for a path that names no device node, as a virtual device's).
TDeviceAccess ProbeAccess(const std::string& path);

// How to give the logged-in user access to the modules, for messages. On
// Linux it depends on whether the udev rule is installed already.
std::string DeviceAccessHint();

// The same for a user of the installed window program, who has neither a
// source tree nor, often, the right to run commands as root: what to install,
// or whom to ask.
std::string UserAccessHint();
