/*
 * Opens a device path for reading and writing to tell refused access from a device in use or any
 * other failure, and supplies the advice texts about access.
 */
#include "hid/DeviceAccess.h"

#include <windows.h>

#include "text/Unicode.h"

std::string DeviceAccessHint() {
    return "run the tool as a user Windows lets open the module, and plug the module in again";
}

std::string UserAccessHint() {
    return "run this program as a user Windows lets open the module, or ask your "
           "administrator to, then plug the module in again";
}

TDeviceAccess ProbeAccess(const std::string& path) {
    const HANDLE device =
        CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    // An open that succeeds shows no cause to report, so it gives OpenFailed too; the handle is
    // closed first, so the probe does not keep the device open.
    if (device != INVALID_HANDLE_VALUE) {
        CloseHandle(device);
        return TDeviceAccess::OpenFailed;
    }
    switch (GetLastError()) {
        case ERROR_ACCESS_DENIED:
            return TDeviceAccess::PermissionDenied;
        // Another program opened the device sharing neither reading nor writing.
        case ERROR_SHARING_VIOLATION:
            return TDeviceAccess::InUse;
        default:
            return TDeviceAccess::OpenFailed;
    }
}
