// The access check on Windows; DeviceAccess.cpp is the POSIX form.
#include "cli/DeviceAccess.h"

#include <windows.h>

#include "cli/TextEncoding.h"

std::string AccessHint() {
    return "run the tool as a user Windows lets open the module, and plug the module in again";
}

const char* const kPermissionExitHelp =
    "permission denied opening a device that may be a module\n"
    "     (see " ZORVAN_CLI_DOC ")";

TDeviceAccess ProbeAccess(const std::string& path) {
    const HANDLE device =
        CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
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
