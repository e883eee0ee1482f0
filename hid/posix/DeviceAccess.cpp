/*
 * Probes a path for read and write access: EACCES or EPERM gives PermissionDenied, anything else,
 * even granted access, OpenFailed.
 */
#include "hid/DeviceAccess.h"

#include <cerrno>

#include <unistd.h>

TDeviceAccess ProbeAccess(const std::string& path) {
    return access(path.c_str(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM)
               ? TDeviceAccess::PermissionDenied
               : TDeviceAccess::OpenFailed;
}
