// The access check on Windows; DeviceAccess.cpp is the POSIX form.
#include "cli/DeviceAccess.h"

#include <windows.h>

const char* const kUdevRuleHint =
    "close other programs that hold the module open, or run the tool as a user who may use it, "
    "and plug the module in again";

bool IsPermissionDenied(const std::string& path) {
    // Windows answers "access denied" to an open for reading and writing when
    // the system or another program holds the device exclusively.
    const HANDLE device =
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (device != INVALID_HANDLE_VALUE) {
        CloseHandle(device);
        return false;
    }
    return GetLastError() == ERROR_ACCESS_DENIED;
}
