// hidraw's sysfs node: the kernel's name for the HID device and its raw
// report descriptor.
#include "hid/DeviceNodeFacts.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace {

constexpr char kHidrawClassDir[] = "/sys/class/hidraw";
constexpr char kReportDescriptorFile[] = "device/report_descriptor";
constexpr char kHidDeviceLink[] = "device";

// The sysfs directory of a hidraw path's node: /dev/hidrawN -> /sys/class/hidraw/hidrawN.
std::filesystem::path HidrawClassDir(const char* path) {
    return std::filesystem::path(kHidrawClassDir) / std::filesystem::path(path).filename();
}

}  // namespace

// The kernel names each HID device it adds BBBB:VVVV:PPPP.NNNN, NNNN counting
// every device added since boot.
std::string DeviceInstanceId(const char* path) {
    std::error_code error;
    const std::filesystem::path device =
        std::filesystem::canonical(HidrawClassDir(path) / kHidDeviceLink, error);
    return error ? std::string() : device.filename().string();
}

TReportLengths DeviceReportLengths(const char* path) {
    std::vector<char> descriptor(kMaxReportDescriptorSize);
    std::ifstream file(HidrawClassDir(path) / kReportDescriptorFile, std::ios::binary);
    file.read(descriptor.data(), static_cast<std::streamsize>(descriptor.size()));
    const std::streamsize size = file.bad() ? 0 : file.gcount();
    return ReportLengthsOf(std::string_view(descriptor.data(), static_cast<size_t>(size)));
}
