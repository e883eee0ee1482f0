// zorvan-wifi-hid-id, the udev rules' helper (packaging/70-zorvan-wifi.rules):
//   zorvan-wifi-hid-id <sysfs path of a hidraw node>
// Prints ID_ZORVAN_WIFI_INTERFACE=1 for udev's IMPORT{program} when the HID
// interface behind the node declares only vendor-defined top-level
// collections, as a module's does, and nothing when it does not. The rules
// match the USB device's strings, which any device may claim; this keeps a
// keyboard or mouse interface of such a device out of the user's reach.
// udev runs it as root on a descriptor the device wrote, hence the bounds.
// Exit status: 0 when the descriptor was read (printed or not), 1 when it could
// not be read, was too long or malformed, 2 on a wrong command line; each
// failure with a line on stderr and nothing on stdout.
#include <cerrno>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>

#include "hid/ReportDescriptor.h"

namespace {

constexpr char kProgram[] = "zorvan-wifi-hid-id";
constexpr char kReportDescriptorFile[] = "/device/report_descriptor";
constexpr char kVendorInterfaceProperty[] = "ID_ZORVAN_WIFI_INTERFACE=1";

constexpr int kExitRead = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int Fail(const std::string& path, const std::string& reason) {
    std::cerr << kProgram << ": " << path << ": " << reason << '\n';
    return kExitFailed;
}

// errno's text after a failed stream operation, which libstdc++ leaves set.
std::string SystemReason(const char* what) {
    const int error = errno;
    return error == 0 ? std::string(what)
                      : std::string(what) + ": " + std::generic_category().message(error);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << kProgram << " <sysfs path of a hidraw node>\n";
        return kExitUsage;
    }
    const std::string path = std::string(argv[1]) + kReportDescriptorFile;

    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Fail(path, SystemReason("cannot open"));
    // One byte more than the kernel ever gives tells a longer file from a full one.
    std::string descriptor(kMaxReportDescriptorSize + 1, '\0');
    errno = 0;
    file.read(descriptor.data(), static_cast<std::streamsize>(descriptor.size()));
    if (file.bad())
        return Fail(path, SystemReason("cannot read"));
    descriptor.resize(static_cast<size_t>(file.gcount()));
    if (descriptor.size() > kMaxReportDescriptorSize)
        return Fail(path, "longer than " + std::to_string(kMaxReportDescriptorSize) + " bytes");

    bool vendorDefined = false;
    if (!ParseVendorDefinedInterface(descriptor, vendorDefined))
        return Fail(path, "malformed report descriptor");
    if (vendorDefined)
        std::cout << kVendorInterfaceProperty << '\n';
    std::cout.flush();
    if (!std::cout)
        return Fail(path, "cannot write the result to standard output");
    return kExitRead;
}
