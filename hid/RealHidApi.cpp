// The one file that talks to hidapi itself.
#include "hid/RealHidApi.h"

#include <hidapi.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr unsigned short kAnyVendor = 0;
constexpr unsigned short kAnyProduct = 0;
constexpr int kSuccess = 0;
// The kernel refuses longer report descriptors (HID_MAX_DESCRIPTOR_SIZE).
constexpr size_t kMaxReportDescriptorSize = 4096;
// hidraw's sysfs node keeps the raw report descriptor of each device.
constexpr char kHidrawClassDir[] = "/sys/class/hidraw";
constexpr char kReportDescriptorFile[] = "device/report_descriptor";
constexpr char kHidDeviceLink[] = "device";

struct TEnumerationDeleter {
    void operator()(hid_device_info* list) const { hid_free_enumeration(list); }
};
// The list hid_enumerate hands out, freed with hid_free_enumeration.
using TEnumerationList = std::unique_ptr<hid_device_info, TEnumerationDeleter>;

// The sysfs directory of a hidraw path's node: /dev/hidrawN -> /sys/class/hidraw/hidrawN.
std::filesystem::path HidrawClassDir(const char* path) {
    return std::filesystem::path(kHidrawClassDir) / std::filesystem::path(path).filename();
}

// The kernel names each HID device it adds BBBB:VVVV:PPPP.NNNN, NNNN counting
// every device added since boot, so a device that returns at a reused hidraw
// node gets another name. Empty when sysfs cannot tell.
std::string InstanceIdOf(const char* path) {
    std::error_code error;
    const std::filesystem::path device =
        std::filesystem::canonical(HidrawClassDir(path) / kHidDeviceLink, error);
    return error ? std::string() : device.filename().string();
}

std::wstring TextOf(const wchar_t* text) {
    return text != nullptr ? std::wstring(text) : std::wstring();
}

std::vector<THidDeviceInfo> Enumerate() {
    const TEnumerationList list(hid_enumerate(kAnyVendor, kAnyProduct));
    std::vector<THidDeviceInfo> devices;
    for (const hid_device_info* info = list.get(); info != nullptr; info = info->next) {
        if (info->path != nullptr)
            devices.push_back({info->path, info->vendor_id, info->product_id,
                               InstanceIdOf(info->path), TextOf(info->manufacturer_string),
                               TextOf(info->product_string)});
    }
    return devices;
}

// hidraw's queue per open handle has a fixed size; there is nothing to set.
int SetNumInputBuffers(hid_device*, int) {
    return kSuccess;
}

// hidapi 0.13 has no call for the descriptor; sysfs shows it.
TReportLengths GetReportLengths(const char* path) {
    std::vector<char> descriptor(kMaxReportDescriptorSize);
    std::ifstream file(HidrawClassDir(path) / kReportDescriptorFile, std::ios::binary);
    file.read(descriptor.data(), static_cast<std::streamsize>(descriptor.size()));
    const std::streamsize size = file.bad() ? 0 : file.gcount();
    return ReportLengthsOf(std::string_view(descriptor.data(), static_cast<size_t>(size)));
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
        .GetReportLengths = GetReportLengths,
        .LockPath = LockSystemDevice,
    };
    return api;
}
