// Feeds arbitrary received bytes to FindFrame and checks that it answers as
// the plain search does, that the first prefix the early reply would settle
// on answers as the whole does (the command line's early finish takes what the
// full wait takes), that a found frame is one BuildFrame would produce
// and that occurs in the input, and that nothing but the packet error escapes (any other
// exception ends the run as a crash).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "device/Frame.h"
#include "device/FrameSettlement.h"
#include "tests/support/FindFrameReference.h"

namespace {

void Require(bool property) {
    if (!property)
        __builtin_trap();
}

bool SameFields(const TVelkorFormat97& a, const TVelkorFormat97& b) {
    return a.Prefix == b.Prefix && a.FormatId == b.FormatId && a.Length == b.Length &&
           a.Address == b.Address && a.Tag == b.Tag && a.Code == b.Code && a.Data == b.Data &&
           a.Checksum == b.Checksum && a.Terminator == b.Terminator;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string received(reinterpret_cast<const char*>(data), size);
    const TOutcome actual = Search(FindFrame, received);
    const TOutcome expected = Search(ReferenceFindFrame, received);
    Require(actual.found == expected.found);
    Require(actual.raised == expected.raised);
    for (size_t end = 0; end <= received.size(); ++end) {
        const std::string prefix = received.substr(0, end);
        if (!IsFrameSearchSettled(prefix))
            continue;
        const TOutcome early = Search(FindFrame, prefix);
        Require(early.found == actual.found && early.raised == actual.raised);
        Require(!early.found || SameFields(early.frame, actual.frame));
        break;
    }
    if (actual.raised) {
        Require(*actual.raised == std::string_view(kIncorrectPacketMessage));
        return 0;
    }
    if (!actual.found)
        return 0;
    Require(SameFields(actual.frame, expected.frame));
    const TVelkorFormat97& frame = actual.frame;
    const std::string bytes = BuildFrame(frame.Address, frame.Tag, frame.Code, frame.Data);
    Require(ValidateFrame(bytes) == kFrameValid);
    Require(frame.Length + kFrameHeaderSize == bytes.size());
    Require(frame.Checksum == static_cast<uint8_t>(bytes[bytes.size() - kFrameTrailerSize]));
    Require(received.find(bytes) != std::string::npos);
    return 0;
}
