// The one file that talks to hidapi itself.
#include "hid/RealHidApi.h"

#include <hidapi.h>

#include <memory>
#include <string>
#include <vector>

#include "hid/DeviceNodeFacts.h"

namespace {

constexpr unsigned short kAnyVendor = 0;
constexpr unsigned short kAnyProduct = 0;
constexpr int kSuccess = 0;

struct TEnumerationDeleter {
    void operator()(hid_device_info* list) const { hid_free_enumeration(list); }
};
// The list hid_enumerate hands out, freed with hid_free_enumeration.
using TEnumerationList = std::unique_ptr<hid_device_info, TEnumerationDeleter>;

std::wstring TextOf(const wchar_t* text) {
    return text != nullptr ? std::wstring(text) : std::wstring();
}

std::vector<THidDeviceInfo> Enumerate() {
    const TEnumerationList list(hid_enumerate(kAnyVendor, kAnyProduct));
    std::vector<THidDeviceInfo> devices;
    for (const hid_device_info* info = list.get(); info != nullptr; info = info->next) {
        if (info->path != nullptr)
            devices.push_back({info->path, info->vendor_id, info->product_id,
                               DeviceInstanceId(info->path), TextOf(info->manufacturer_string),
                               TextOf(info->product_string)});
    }
    return devices;
}

// hidapi's queue per open handle has a fixed size; there is nothing to set.
int SetNumInputBuffers(hid_device*, int) {
    return kSuccess;
}

}  // namespace

const THidApi& RealHidApi() {
    static const THidApi api{
        .Enumerate = Enumerate,
        .OpenPath = hid_open_path,
        .Close = hid_close,
        .SetNumInputBuffers = SetNumInputBuffers,
        .Write = hid_write,
        .ReadTimeout = hid_read_timeout,
        .GetManufacturerString = hid_get_manufacturer_string,
        .GetProductString = hid_get_product_string,
        .GetSerialNumberString = hid_get_serial_number_string,
        // hidapi 0.13 has no call for the descriptor.
        .GetReportLengths = DeviceReportLengths,
        .LockPath = LockSystemDevice,
    };
    return api;
}
