#include "cli/DeviceInventory.h"

#include "cli/TextEncoding.h"
#include "device/DeviceFilter.h"
#include "hid/JvHidDevice.h"
#include "hid/JvHidDeviceController.h"

namespace {

// The queue the window asks of the driver for each handle.
constexpr int kInputBuffers = 128;

}  // namespace

std::vector<TDeviceEntry> TakeInventory(TJvHidDeviceController& controller,
                                        const TAccessProbe& probeAccess,
                                        const TCodePage& codePage) {
    std::set<const TJvHidDevice*> seen;
    return TakeNewDevices(controller, probeAccess, codePage, seen);
}

std::vector<TDeviceEntry> TakeNewDevices(TJvHidDeviceController& controller,
                                         const TAccessProbe& probeAccess, const TCodePage& codePage,
                                         std::set<const TJvHidDevice*>& seen,
                                         std::set<const TJvHidDevice*>* present) {
    std::vector<TDeviceEntry> entries;
    if (present != nullptr)
        present->clear();
    controller.OnEnumerate = [&](TJvHidDevice& HidDev, int Idx) {
        if (present != nullptr)
            present->insert(&HidDev);
        if (!seen.insert(&HidDev).second)
            return true;
        TDeviceEntry entry;
        entry.Index = Idx;
        entry.Path = HidDev.DevicePath();
        entry.VendorID = HidDev.VendorID();
        entry.ProductID = HidDev.ProductID();
        const bool open = HidDev.SetNumInputBuffers(kInputBuffers) &&
                          HidDev.SetNumOverlappedBuffers(kInputBuffers);
        if (!open)
            entry.Access = probeAccess(entry.Path);
        // A fresh controller hands out each device once; the outcome only
        // decides whether this run may keep using the device.
        TJvHidDevice* checkedOut = nullptr;
        if (controller.CheckOutByIndex(checkedOut, Idx))
            entry.Device = checkedOut;
        const std::wstring vendor = HidDev.VendorName();
        const std::wstring product = HidDev.ProductName();
        entry.VendorName = WideToUtf8(vendor);
        entry.ProductName = WideToUtf8(product);
        entry.SerialNumber = WideToUtf8(HidDev.SerialNumber());
        entry.IsModule = PassesVendorTest(vendor, codePage) && PassesProductTest(product, codePage);
        // Refused to this user, a device whose strings show it is no module
        // was never ours to open: Windows gives the strings of the devices it
        // keeps for itself, Linux lists them to everyone.
        if (entry.Access == TDeviceAccess::PermissionDenied && !CouldBeModule(HidDev, codePage))
            entry.Access = TDeviceAccess::SystemHeld;
        entries.push_back(std::move(entry));
        return true;
    };
    controller.Enumerate();
    controller.OnEnumerate = nullptr;
    return entries;
}

const char* AccessName(TDeviceAccess access) {
    switch (access) {
        case TDeviceAccess::Open:
            return "ok";
        case TDeviceAccess::PermissionDenied:
            return "denied";
        case TDeviceAccess::SystemHeld:
            return "system";
        case TDeviceAccess::InUse:
            return "busy";
        case TDeviceAccess::OpenFailed:
            break;
    }
    return "failed";
}
