#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Report lengths of a HID device, counted the way Windows' HidP_GetCaps counts
// them: the longest input (output) report in bytes plus one for the report-ID
// byte, which is counted whether or not the device numbers its reports; 0 when
// the device has no report of that kind.
struct TReportLengths {
    uint16_t InputReportByteLength = 0;
    uint16_t OutputReportByteLength = 0;
    bool UsesReportIds = false;  // a Report ID item appears: reads carry the ID byte
};

// The report-ID byte of a device that does not number its reports.
constexpr uint8_t kUnnumberedReportId = 0;

// The longest report descriptor Linux takes from a device (HID_MAX_DESCRIPTOR_SIZE).
constexpr size_t kMaxReportDescriptorSize = 4096;

// Both lengths when a device's descriptor cannot be read or understood: the
// size of a full-speed interrupt report plus the report-ID byte.
constexpr uint16_t kUnknownReportByteLength = 65;
constexpr TReportLengths kUnknownReportLengths{kUnknownReportByteLength, kUnknownReportByteLength,
                                               false};

// Computes the report lengths from a HID report descriptor and returns true.
// Each Input and Output main item adds Report Size x Report Count bits to the
// report of the current Report ID (numbered reports are counted per ID, items
// before any Report ID count towards report 0); a report's bytes are its bits
// rounded up. Global items keep their state across main items and through
// Push/Pop; local items, collections and Feature items do not matter; long
// items are skipped. Returns false, leaving lengths untouched, for an empty
// descriptor, an item cut off by the end, a Pop without Push, a Report ID of 0 or
// above 255, or a report longer than 65534 bytes.
bool ParseReportDescriptor(std::string_view descriptor, TReportLengths& lengths);

// ParseReportDescriptor's lengths, or kUnknownReportByteLength for both and no
// report IDs when the descriptor cannot be parsed.
TReportLengths ReportLengthsOf(std::string_view descriptor);

// Reads whether a HID interface talks only through vendor-defined usages, as
// a module does, into vendorDefined and returns true. vendorDefined is true when
// the descriptor has at least one top-level collection and every one of them is
// an Application collection in a vendor-defined usage page (0xFF00..0xFFFF),
// and no Input, Output or Feature item stands outside them: then no keyboard,
// mouse or other standard application shares the interface's hidraw node.
// Collections nested deeper do not count. A collection's page is that of the
// Usage, Usage Minimum and Usage Maximum items before it: a 4-byte (extended) one
// carries its page in its upper 16 bits, a shorter one takes the Usage Page
// global item (kept through Push/Pop), which must be vendor-defined both where
// the usage stands and at the Collection item. Long items are skipped. Returns
// false, leaving vendorDefined untouched, for a descriptor longer than
// kMaxReportDescriptorSize, an item cut off by the end, a Pop without Push, an
// End Collection without its Collection or a Collection without its End
// Collection, or a Usage Page above 0xFFFF.
bool ParseVendorDefinedInterface(std::string_view descriptor, bool& vendorDefined);
