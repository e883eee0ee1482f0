#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "hid/DeviceAccess.h"
#include "text/CodePage.h"

class TJvHidDevice;
class TJvHidDeviceController;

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

// Every plugged-in device the controller holds, in its list order, judged
// a module or not by its strings in codePage (device/DeviceFilter.h). Each one is
// opened with room for its input reports (as the window does at enumeration)
// and checked out, so its handle stays open while the controller lives. A
// device that cannot be opened at all has empty strings and so is never a
// module; one whose strings could be read all the same is judged by them,
// and one the user may not open whose strings show it is not a module is
// SystemHeld rather than PermissionDenied.
std::vector<TDeviceEntry> TakeInventory(TJvHidDeviceController& controller,
                                        const TAccessProbe& probeAccess, const TCodePage& codePage);

// As TakeInventory, for the devices not in seen only, each of which is then
// added to seen: what arrived since the last call, for a run that watches
// devices come and go. present, when not null, is filled with every device
// plugged in now, new or not.
std::vector<TDeviceEntry> TakeNewDevices(TJvHidDeviceController& controller,
                                         const TAccessProbe& probeAccess, const TCodePage& codePage,
                                         std::set<const TJvHidDevice*>& seen,
                                         std::set<const TJvHidDevice*>* present = nullptr);

// "ok", "denied", "system", "busy" or "failed", as `list` shows access.
const char* AccessName(TDeviceAccess access);
