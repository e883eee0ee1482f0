#include "hid/ReportDescriptor.h"

#include <algorithm>
#include <cstddef>
#include <map>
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

constexpr uint8_t kMainInput = 0x8;
constexpr uint8_t kMainOutput = 0x9;

constexpr uint8_t kGlobalReportSize = 0x7;
constexpr uint8_t kGlobalReportId = 0x8;
constexpr uint8_t kGlobalReportCount = 0x9;
constexpr uint8_t kGlobalPush = 0xA;
constexpr uint8_t kGlobalPop = 0xB;

constexpr size_t kBitsPerByte = 8;
constexpr uint16_t kReportIdByte = 1;
constexpr uint64_t kMaxReportBits = uint64_t{0xFFFF - kReportIdByte} * kBitsPerByte;

// The global items that decide report sizes; the others do not matter here.
struct TGlobalState {
    uint32_t ReportSize = 0;
    uint32_t ReportCount = 0;
    uint8_t ReportId = kUnnumberedReportId;
};

using TBitsPerReport = std::map<uint8_t, uint64_t>;

uint32_t LittleEndian(std::string_view data) {
    uint32_t value = 0;
    for (size_t i = data.size(); i > 0; --i)
        value = (value << kBitsPerByte) | static_cast<uint8_t>(data[i - 1]);
    return value;
}

bool AddBits(TBitsPerReport& reports, const TGlobalState& state) {
    const uint64_t bits = uint64_t{state.ReportSize} * state.ReportCount;
    uint64_t& total = reports[state.ReportId];
    if (bits > kMaxReportBits - total)
        return false;
    total += bits;
    return true;
}

uint16_t LongestReportByteLength(const TBitsPerReport& reports) {
    uint64_t longestBits = 0;
    for (const auto& [id, bits] : reports)
        longestBits = std::max(longestBits, bits);
    if (reports.empty())
        return 0;
    return static_cast<uint16_t>((longestBits + kBitsPerByte - 1) / kBitsPerByte + kReportIdByte);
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

    size_t pos = 0;
    while (pos < descriptor.size()) {
        const uint8_t prefix = static_cast<uint8_t>(descriptor[pos]);
        if (prefix == kLongItemPrefix) {
            if (descriptor.size() - pos < kLongItemHeaderSize)
                return false;
            const size_t dataSize = static_cast<uint8_t>(descriptor[pos + kLongItemSizeOffset]);
            if (descriptor.size() - pos - kLongItemHeaderSize < dataSize)
                return false;
            pos += kLongItemHeaderSize + dataSize;
            continue;
        }
        const uint8_t sizeCode = prefix & kSizeMask;
        const size_t dataSize = sizeCode == kSizeCodeFourBytes ? kFourBytes : sizeCode;
        if (descriptor.size() - pos - 1 < dataSize)
            return false;
        const uint32_t value = LittleEndian(descriptor.substr(pos + 1, dataSize));
        const uint8_t type = (prefix >> kTypeShift) & kTypeMask;
        const uint8_t tag = prefix >> kTagShift;
        pos += 1 + dataSize;

        if (type == kTypeMain) {
            if (tag == kMainInput && !AddBits(input, state))
                return false;
            if (tag == kMainOutput && !AddBits(output, state))
                return false;
        } else if (type == kTypeGlobal) {
            switch (tag) {
                case kGlobalReportSize:
                    state.ReportSize = value;
                    break;
                case kGlobalReportCount:
                    state.ReportCount = value;
                    break;
                case kGlobalReportId:
                    if (value == kUnnumberedReportId || value > UINT8_MAX)
                        return false;
                    state.ReportId = static_cast<uint8_t>(value);
                    usesReportIds = true;
                    break;
                case kGlobalPush:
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
        }
    }

    lengths.InputReportByteLength = LongestReportByteLength(input);
    lengths.OutputReportByteLength = LongestReportByteLength(output);
    lengths.UsesReportIds = usesReportIds;
    return true;
}

TReportLengths ReportLengthsOf(std::string_view descriptor) {
    TReportLengths lengths;
    if (!ParseReportDescriptor(descriptor, lengths))
        lengths = kUnknownReportLengths;
    return lengths;
}
