/*
 * Tells missing read or write rights on a device node from other reasons an open failed, by asking
 * access().
 */
#include "hid/DeviceAccess.h"

#include <cerrno>

#include <unistd.h>

const char* const kAccessHint =
    "install the udev rule 70-zorvan-wifi.rules (the package puts it in /lib/udev/rules.d; "
    "from a source tree: sudo cp packaging/70-zorvan-wifi.rules /etc/udev/rules.d/), run "
    "'sudo udevadm control --reload-rules && sudo udevadm trigger', and plug the module in again";

TDeviceAccess ProbeAccess(const std::string& path) {
    // errno is consulted only once access() has failed.
    return access(path.c_str(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM)
               ? TDeviceAccess::PermissionDenied
               : TDeviceAccess::OpenFailed;
}
