#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class TJvHidDevice;
class TJvHidDeviceController;

enum class TDeviceAccess {
    Open,              // opened; the tool can talk to it
    PermissionDenied,  // the device node exists but the user may not open it
    OpenFailed,        // any other reason
};

// Whether opening the device at path failed for lack of rights; asked only
// after an open failed.
using TPermissionProbe = std::function<bool(const std::string& path)>;

// One HID device as the tool lists and selects it. Strings are UTF-8.
struct TDeviceEntry {
    int Index = 0;  // the controller's list index: what `list` shows and DEVICE may give
    TJvHidDevice* Device = nullptr;  // checked out: alive as long as the controller
    std::string VendorName;
    std::string ProductName;
    std::string SerialNumber;
    std::string Path;
    uint16_t VendorID = 0;
    uint16_t ProductID = 0;
    bool IsModule = false;  // passes the window's vendor and product tests
    TDeviceAccess Access = TDeviceAccess::Open;
};

// Every plugged-in device the controller holds, in its list order. Each one is
// opened with room for its input reports (as the window does at enumeration)
// and checked out, so its handle stays open while the controller lives. A
// device that cannot be opened has empty strings and so is never a module.
std::vector<TDeviceEntry> TakeInventory(TJvHidDeviceController& controller,
                                        const TPermissionProbe& isPermissionDenied);

// As TakeInventory, for the devices not in seen only, each of which is then
// added to seen: what arrived since the last call, for a run that watches
// devices come and go.
std::vector<TDeviceEntry> TakeNewDevices(TJvHidDeviceController& controller,
                                         const TPermissionProbe& isPermissionDenied,
                                         std::set<const TJvHidDevice*>& seen);

// "ok", "denied" or "failed", as `list` shows access.
const char* AccessName(TDeviceAccess access);
