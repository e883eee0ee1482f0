// Feeds arbitrary report descriptors, as a device may hand them out, to
// ParseReportDescriptor: a refused descriptor leaves the lengths untouched
// and yields the fallback lengths, an accepted one gives the lengths
// ReportLengthsOf reports, and the same bytes always give the same answer.
// ParseVendorDefinedInterface, which udev's helper runs as root on them, too:
// a refusal leaves its answer untouched, and the same bytes give the same one.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "hid/ReportDescriptor.h"

namespace {

constexpr uint16_t kUntouched = 0xBEEF;

void Require(bool property) {
    if (!property)
        __builtin_trap();
}

bool Same(const TReportLengths& a, const TReportLengths& b) {
    return a.InputReportByteLength == b.InputReportByteLength &&
           a.OutputReportByteLength == b.OutputReportByteLength &&
           a.UsesReportIds == b.UsesReportIds;
}

void CheckVendorDefinedInterface(std::string_view descriptor) {
    bool first = false;
    bool second = true;
    const bool parsed = ParseVendorDefinedInterface(descriptor, first);
    Require(ParseVendorDefinedInterface(descriptor, second) == parsed);
    Require(parsed ? first == second : !first && second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view descriptor(reinterpret_cast<const char*>(data), size);
    CheckVendorDefinedInterface(descriptor);
    TReportLengths lengths{kUntouched, kUntouched, true};
    const bool parsed = ParseReportDescriptor(descriptor, lengths);
    const TReportLengths fallback = ReportLengthsOf(descriptor);
    if (!parsed) {
        Require(Same(lengths, TReportLengths{kUntouched, kUntouched, true}));
        Require(Same(fallback,
                     TReportLengths{kUnknownReportByteLength, kUnknownReportByteLength, false}));
        return 0;
    }
    Require(Same(fallback, lengths));
    TReportLengths again;
    Require(ParseReportDescriptor(descriptor, again) && Same(again, lengths));
    return 0;
}
