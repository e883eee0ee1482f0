/*
 * Walks a HID report descriptor item by item to answer two separate questions. One parser adds up
 * the bits of each input and output report and turns the longest into a byte length; the other
 * follows usage pages and collection nesting to tell whether the top-level collections are all
 * vendor-defined application collections. Both hand ForEachItem a callback that keeps the running
 * state and stops the walk by returning false. Results are written only after the whole descriptor
 * has been accepted, so a failed parse leaves the caller's variable as it was.
 */
#include "hid/ReportDescriptor.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace {

// Short item prefix: bits 0-1 data size code, bits 2-3 type, bits 4-7 tag.
constexpr uint8_t kSizeMask = 0x03;
constexpr uint8_t kTypeShift = 2;
constexpr uint8_t kTypeMask = 0x03;
constexpr uint8_t kTagShift = 4;
// A size code of 3 stands for four data bytes.
constexpr uint8_t kSizeCodeFourBytes = 3;
constexpr size_t kFourBytes = 4;

// Long item: prefix, data size byte, tag byte, then the data.
constexpr uint8_t kLongItemPrefix = 0xFE;
constexpr size_t kLongItemHeaderSize = 3;
constexpr size_t kLongItemSizeOffset = 1;

constexpr uint8_t kTypeMain = 0;
constexpr uint8_t kTypeGlobal = 1;
constexpr uint8_t kTypeLocal = 2;

constexpr uint8_t kMainInput = 0x8;
constexpr uint8_t kMainOutput = 0x9;
constexpr uint8_t kMainCollection = 0xA;
constexpr uint8_t kMainFeature = 0xB;
constexpr uint8_t kMainEndCollection = 0xC;

// Linux takes a collection's type from the low byte of the Collection item.
constexpr uint32_t kCollectionTypeMask = 0xFF;
constexpr uint32_t kCollectionApplication = 0x01;

constexpr uint8_t kGlobalUsagePage = 0x0;
constexpr uint8_t kGlobalReportSize = 0x7;
constexpr uint8_t kGlobalReportId = 0x8;
constexpr uint8_t kGlobalReportCount = 0x9;
constexpr uint8_t kGlobalPush = 0xA;
constexpr uint8_t kGlobalPop = 0xB;

constexpr uint8_t kLocalUsage = 0x0;
constexpr uint8_t kLocalUsageMinimum = 0x1;
constexpr uint8_t kLocalUsageMaximum = 0x2;

constexpr uint32_t kFirstVendorUsagePage = 0xFF00;
constexpr uint32_t kMaxUsagePage = 0xFFFF;
// A 4-byte Usage names its own page in its upper half.
constexpr unsigned kExtendedUsagePageShift = 16;

constexpr size_t kBitsPerByte = 8;
constexpr uint16_t kReportIdByte = 1;
// 65534 bytes of data, or 524272 bits: with the ID byte added, the length still fits a uint16_t.
constexpr uint64_t kMaxReportBits = uint64_t{0xFFFF - kReportIdByte} * kBitsPerByte;

// The global items that decide report sizes; the others do not matter here.
struct TGlobalState {
    uint32_t ReportSize = 0;
    uint32_t ReportCount = 0;
    // Bits are booked under this ID until a Report ID or Pop item changes it.
    uint8_t ReportId = kUnnumberedReportId;
};

using TBitsPerReport = std::map<uint8_t, uint64_t>;

struct TItem {
    uint8_t Type = 0;
    uint8_t Tag = 0;
    size_t DataSize = 0;
    uint32_t Value = 0;  // the data, little-endian, unsigned
};

// The usage items since the last main item, as far as their pages go.
struct TLocalUsages {
    bool Any = false;
    bool AnyShort = false;  // one of 1 or 2 bytes, whose page is the Usage Page item's
    // Starts true so that each usage can only clear it; it means nothing while Any is false.
    bool AllVendorDefined = true;
};

// Starts at the last byte, the most significant: 34 12 gives 0x12, then 0x1234. No data gives 0.
// The cast to uint8_t keeps a char above 0x7F from being sign-extended. The result holds four
// bytes, the most a short item carries.
uint32_t LittleEndian(std::string_view data) {
    uint32_t value = 0;
    for (size_t i = data.size(); i > 0; --i)
        value = (value << kBitsPerByte) | static_cast<uint8_t>(data[i - 1]);
    return value;
}

// Calls onItem with each short item in order, skipping long items, and returns
// true; false as soon as an item is cut off by the end or onItem returns false.
template <typename TOnItem>
bool ForEachItem(std::string_view descriptor, TOnItem onItem) {
    size_t pos = 0;
    while (pos < descriptor.size()) {
        const uint8_t prefix = static_cast<uint8_t>(descriptor[pos]);
        // Must be tested before the prefix is split up, as it would otherwise pass for a short
        // item with two data bytes.
        if (prefix == kLongItemPrefix) {
            if (descriptor.size() - pos < kLongItemHeaderSize)
                return false;
            const size_t dataSize = static_cast<uint8_t>(descriptor[pos + kLongItemSizeOffset]);
            // Compares with the bytes left after the header, which the check above has shown to be
            // there, so the subtraction cannot wrap.
            if (descriptor.size() - pos - kLongItemHeaderSize < dataSize)
                return false;
            pos += kLongItemHeaderSize + dataSize;
            continue;
        }
        // Prefix 0x75, for example, splits into size code 1, type 1 (global) and tag 7 (Report
        // Size), with one data byte to follow.
        const uint8_t sizeCode = prefix & kSizeMask;
        const size_t dataSize = sizeCode == kSizeCodeFourBytes ? kFourBytes : sizeCode;
        if (descriptor.size() - pos - 1 < dataSize)
            return false;
        TItem item;
        item.Type = (prefix >> kTypeShift) & kTypeMask;
        item.Tag = prefix >> kTagShift;
        item.DataSize = dataSize;
        item.Value = LittleEndian(descriptor.substr(pos + 1, dataSize));
        pos += 1 + dataSize;
        if (!onItem(item))
            return false;
    }
    return true;
}

// Adds one main item's fields to the report they belong to. The items of a report may be spread
// over the descriptor, so the total is kept per ID; a new ID starts at 0. Two 32-bit factors
// cannot overflow the 64-bit product, and since total never exceeds kMaxReportBits, the
// subtraction in the check cannot wrap.
bool AddBits(TBitsPerReport& reports, const TGlobalState& state) {
    const uint64_t bits = uint64_t{state.ReportSize} * state.ReportCount;
    uint64_t& total = reports[state.ReportId];
    if (bits > kMaxReportBits - total)
        return false;
    total += bits;
    return true;
}

// Rounds the longest report up to whole bytes and adds the ID byte, also for a device without
// report IDs: 512 bits give 65, 12 bits give 3. With no item of this kind the length is 0, while
// items that add up to zero bits still give 1.
uint16_t LongestReportByteLength(const TBitsPerReport& reports) {
    uint64_t longestBits = 0;
    for (const auto& [id, bits] : reports)
        longestBits = std::max(longestBits, bits);
    if (reports.empty())
        return 0;
    return static_cast<uint16_t>((longestBits + kBitsPerByte - 1) / kBitsPerByte + kReportIdByte);
}

bool IsVendorUsagePage(uint32_t page) {
    return page >= kFirstVendorUsagePage && page <= kMaxUsagePage;
}

// Linux gives a short usage the Usage Page where it stands, or one that follows
// it before the main item (hid_concatenate_last_usage_page); which one depends
// on the usages after it, so both must be vendor-defined.
bool IsVendorDefined(const TLocalUsages& usages, uint32_t pageAtMainItem) {
    return usages.Any && usages.AllVendorDefined &&
           (!usages.AnyShort || IsVendorUsagePage(pageAtMainItem));
}

bool IsReportItem(uint8_t mainTag) {
    return mainTag == kMainInput || mainTag == kMainOutput || mainTag == kMainFeature;
}

}  // namespace

bool ParseReportDescriptor(std::string_view descriptor, TReportLengths& lengths) {
    if (descriptor.empty())
        return false;
    TGlobalState state;
    std::vector<TGlobalState> pushed;
    TBitsPerReport input;
    TBitsPerReport output;
    bool usesReportIds = false;

    const bool parsed = ForEachItem(descriptor, [&](const TItem& item) {
        if (item.Type == kTypeMain) {
            // A main item uses the global state as it stands here: Report Size 8 and Report Count
            // 64 add 512 bits to the current report ID. Collections and Feature items add nothing
            // to either length.
            if (item.Tag == kMainInput)
                return AddBits(input, state);
            if (item.Tag == kMainOutput)
                return AddBits(output, state);
            return true;
        }
        if (item.Type != kTypeGlobal)
            return true;
        switch (item.Tag) {
            case kGlobalReportSize:
                state.ReportSize = item.Value;
                break;
            case kGlobalReportCount:
                state.ReportCount = item.Value;
                break;
            case kGlobalReportId:
                // The value that marks unnumbered reports is not a valid ID, and a larger one than
                // 255 would be cut to another report's ID by the cast below.
                if (item.Value == kUnnumberedReportId || item.Value > UINT8_MAX)
                    return false;
                state.ReportId = static_cast<uint8_t>(item.Value);
                usesReportIds = true;
                break;
            case kGlobalPush:
                // Saves size, count and report ID together, so a Pop brings back the earlier ID
                // too; usesReportIds stays set regardless.
                pushed.push_back(state);
                break;
            case kGlobalPop:
                if (pushed.empty())
                    return false;
                state = pushed.back();
                pushed.pop_back();
                break;
            default:
                break;
        }
        return true;
    });
    if (!parsed)
        return false;

    lengths.InputReportByteLength = LongestReportByteLength(input);
    lengths.OutputReportByteLength = LongestReportByteLength(output);
    lengths.UsesReportIds = usesReportIds;
    return true;
}

// Replaces the result as a whole on failure, so a caller gets either the lengths of a fully parsed
// descriptor or kUnknownReportLengths.
TReportLengths ReportLengthsOf(std::string_view descriptor) {
    TReportLengths lengths;
    if (!ParseReportDescriptor(descriptor, lengths))
        lengths = kUnknownReportLengths;
    return lengths;
}

// The return value says whether the descriptor could be judged, vendorDefined what the verdict is.
// An empty descriptor is accepted here, unlike in ParseReportDescriptor, and gives true with
// vendorDefined false.
bool ParseVendorDefinedInterface(std::string_view descriptor, bool& vendorDefined) {
    if (descriptor.size() > kMaxReportDescriptorSize)
        return false;
    uint32_t usagePage = 0;
    // The usage page is the only global item this walk needs, so Push and Pop save and restore
    // just that.
    std::vector<uint32_t> pushedPages;
    TLocalUsages usages;
    size_t depth = 0;
    bool anyTopLevel = false;
    bool allVendorDefined = true;

    const bool parsed = ForEachItem(descriptor, [&](const TItem& item) {
        if (item.Type == kTypeGlobal) {
            switch (item.Tag) {
                case kGlobalUsagePage:
                    if (item.Value > kMaxUsagePage)
                        return false;
                    usagePage = item.Value;
                    break;
                case kGlobalPush:
                    pushedPages.push_back(usagePage);
                    break;
                case kGlobalPop:
                    if (pushedPages.empty())
                        return false;
                    usagePage = pushedPages.back();
                    pushedPages.pop_back();
                    break;
                default:
                    break;
            }
        } else if (item.Type == kTypeLocal) {
            if (item.Tag == kLocalUsage || item.Tag == kLocalUsageMinimum ||
                item.Tag == kLocalUsageMaximum) {
                const bool extended = item.DataSize == kFourBytes;
                // A 4-byte usage 0xFF000001 yields page 0xFF00 whatever the current usage page is;
                // a shorter one is judged by the page in force here, and again at the main item.
                const uint32_t page = extended ? item.Value >> kExtendedUsagePageShift : usagePage;
                usages.Any = true;
                usages.AnyShort = usages.AnyShort || !extended;
                usages.AllVendorDefined = usages.AllVendorDefined && IsVendorUsagePage(page);
            }
        } else if (item.Type == kTypeMain) {
            // Local items apply to the next main item only. Taking and clearing them at every main
            // item keeps the usages of an Input from being counted for a later collection.
            const TLocalUsages before = std::exchange(usages, TLocalUsages{});
            if (item.Tag == kMainCollection) {
                // Only a collection opened at depth 0 is judged; nested ones just raise the depth
                // so that their End Collection items pair up.
                if (depth++ == 0) {
                    anyTopLevel = true;
                    const bool application =
                        (item.Value & kCollectionTypeMask) == kCollectionApplication;
                    allVendorDefined =
                        allVendorDefined && application && IsVendorDefined(before, usagePage);
                }
            } else if (item.Tag == kMainEndCollection) {
                if (depth == 0)
                    return false;
                --depth;
            } else if (depth == 0 && IsReportItem(item.Tag)) {
                // A report field outside every collection is not malformed, but no vendor-defined
                // collection covers it, so the verdict becomes false for good.
                allVendorDefined = false;
            }
        }
        return true;
    });
    // A collection still open at the end makes the descriptor invalid, just as an End Collection
    // without a start does.
    if (!parsed || depth != 0)
        return false;
    // Without a top-level collection allVendorDefined is still true unless a stray field cleared
    // it, so anyTopLevel has to be asked as well.
    vendorDefined = anyTopLevel && allVendorDefined;
    return true;
}
