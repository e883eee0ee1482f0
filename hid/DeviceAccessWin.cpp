// The access check on Windows; DeviceAccess.cpp is the POSIX form.
#include "hid/DeviceAccess.h"

#include <windows.h>

const char* const kAccessHint =
    "run the tool as a user Windows lets open the module, and plug the module in again";

namespace {

// Device paths are UTF-8 on this side of the HID layer.
std::wstring WidePath(const std::string& path) {
    const int units = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    if (units <= 0)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), units);
    wide.resize(static_cast<size_t>(units - 1));
    return wide;
}

}  // namespace

TDeviceAccess ProbeAccess(const std::string& path) {
    const HANDLE device =
        CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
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
